#pragma once

#include "model/Category.h"

#include <QFuture>
#include <QObject>
#include <functional>
#include <optional>

namespace pq {

// The category manager without widgets: the list, the new-category field, the selected
// category's editor state (loaded once per selection) and the last rules run's message. Every
// change goes through an action; the list shown is the one handed in again after the store changed.
class KategorienVerwaltungModell : public QObject
{
    Q_OBJECT

public:
    struct Aktionen
    {
        std::function<QFuture<void>(const QString& name, const QString& farbe)> add;
        std::function<QFuture<void>(const Category& kategorie)> update;
        std::function<QFuture<void>(const QString& id)> remove;
        std::function<int(const QString& id)> usageCount;
        std::function<QFuture<int>()> applyRules;
        std::function<void()> close;
    };

    // Unicode space separators and tabs removed at both ends; line breaks stay.
    static QString getrimmt(const QString& text);
    // The colour of the next new category after `anzahl` existing ones.
    static QString farbeFuer(qsizetype anzahl);
    // One rule per non-blank line, each trimmed, in order, repeats kept.
    static QStringList regelnAus(const QString& text);
    // "Auto · Braun · 3 Regeln".
    static QString hilfe(const Category& kategorie);
    static QString meldungText(int anzahl);
    static QString loeschTitel(const QString& name);
    static QString loeschText(int anzahl);

    KategorienVerwaltungModell(QList<Category> kategorien, Aktionen aktionen, QObject* parent = nullptr);

    const QList<Category>& kategorien() const { return m_kategorien; }
    // The store's refreshed list; the selection and the editor state stay.
    void setzeKategorien(const QList<Category>& kategorien);

    const QString& neuerName() const { return m_neuerName; }
    void setzeNeuerName(const QString& name);
    bool anlegenAktiv() const { return !getrimmt(m_neuerName).isEmpty(); }
    void anlegen();

    const std::optional<QString>& auswahl() const { return m_auswahl; }
    // The selected category as stored, or none (also after it was deleted).
    std::optional<Category> gewaehlte() const;
    // A new selection starts a new editor, loaded from the stored category.
    void waehle(const std::optional<QString>& id);

    const QString& name() const { return m_name; }
    const QString& farbe() const { return m_farbe; }
    const QString& regelText() const { return m_regelText; }
    void setzeName(const QString& name);
    void setzeFarbe(const QString& farbe);
    void setzeRegelText(const QString& text);
    bool uebernehmenAktiv() const { return !getrimmt(m_name).isEmpty(); }
    void speichern();
    // The question for the selected category: title and message (counted now).
    QString loeschTitel() const;
    QString loeschText() const;
    void loeschen();

    const std::optional<QString>& meldung() const { return m_meldung; }
    void regelnAnwenden();
    void fertig();

Q_SIGNALS:
    void listeGeaendert();
    void auswahlGeaendert();
    void geaendert();

private:
    QList<Category> m_kategorien;
    Aktionen m_aktionen;
    QString m_neuerName;
    std::optional<QString> m_auswahl;
    QString m_name;
    QString m_farbe = QStringLiteral("grau");
    QString m_regelText;
    std::optional<QString> m_meldung;
};

} // namespace pq
