#pragma once

#include "app/AboutModell.h"

#include <QMargins>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QFrame;
class QVBoxLayout;
class QVariantAnimation;

namespace pq {

// The content of the about window: icon, name, version, description, copyright notice and,
// on request, the component list with sources and licences.
class AboutView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int listenhoehe = 320;
    static constexpr int mindestListenhoehe = 120;

    explicit AboutView(QWidget* parent = nullptr);

    AboutModell& modell() { return *m_modell; }
    QPushButton* lizenzKnopf() const { return m_knopf; }
    QLabel* versionLabel() const { return m_version; }
    QScrollArea* liste() const { return m_liste; }

private:
    void aktualisiere();
    void fuelleListe();
    int hoeheFuer(int breite) const;
    QMargins rahmenMasse() const;

    AboutModell* m_modell;
    QLabel* m_version;
    QPushButton* m_knopf;
    QFrame* m_trenner;
    QScrollArea* m_liste;
    QVBoxLayout* m_eintraege;
    QVariantAnimation* m_groesse;
};

} // namespace pq
