#pragma once

#include "app/Handbuch.h"

#include <QWidget>
#include <optional>

class QLineEdit;
class QListWidget;
class QScrollArea;
class QStackedWidget;

namespace pq {

class Leerzustand;

// The manual window's content: the chapters in a sidebar with a search field, the chapter shown in
// a scrolling reading column at most 640 wide. Typing filters the chapters and the shown chapter's
// sections. When the chosen chapter drops out of the hits, the first hit is shown while the choice
// is kept, and it returns once it is a hit again. Nothing is kept between openings.
class HandbuchView : public QWidget
{
    Q_OBJECT

public:
    explicit HandbuchView(QWidget* parent = nullptr);

    const QString& gewaehlt() const { return m_gewaehlt; }
    const QString& suche() const { return m_suche; }
    // The chapter shown in the detail, absent when nothing matches.
    std::optional<Handbuch::Kapitel> gezeigt() const { return m_gezeigt; }
    const QList<Handbuch::Abschnitt>& gezeigteAbschnitte() const { return m_abschnitte; }

    void setzeSuche(const QString& suche);
    void waehle(const QString& id);

    QLineEdit* suchfeld() const { return m_suchfeld; }
    QListWidget* liste() const { return m_liste; }
    Leerzustand* nichtsGefunden() const { return m_nichtsGefunden; }
    Leerzustand* ohneKapitel() const { return m_ohneKapitel; }
    QScrollArea* seite() const { return m_seite; }

private:
    void aktualisiere();
    QWidget* baueSeite(const Handbuch::Kapitel& kapitel);

    QString m_gewaehlt;
    QString m_suche;
    std::optional<Handbuch::Kapitel> m_gezeigt;
    QList<Handbuch::Abschnitt> m_abschnitte;

    QLineEdit* m_suchfeld;
    QListWidget* m_liste;
    Leerzustand* m_nichtsGefunden;
    QStackedWidget* m_detail;
    Leerzustand* m_ohneKapitel;
    QScrollArea* m_seite;
};

} // namespace pq
