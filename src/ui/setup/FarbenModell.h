#pragma once

#include "platform/Einstellungsschluessel.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QString>
#include <utility>

namespace pq {

class Einstellungen;

// The colours tab: the accent colour as six hexadecimal digits under "accentColorHex" (empty:
// the house colour), six proposals and the way back to the house colour.
class FarbenModell : public QObject
{
    Q_OBJECT

public:
    explicit FarbenModell(Einstellungen& einstellungen, QObject* parent = nullptr);

    static QString schluessel() { return Einstellungsschluessel::akzentfarbe(); }
    // Name and hex text of each proposal, in order; the first is the house colour.
    static QList<std::pair<QString, QString>> vorschlaege();

    QString akzentHex() const;
    // The proposal is marked when the stored text is exactly its text.
    bool markiert(const QString& hex) const { return akzentHex() == hex; }
    bool zuruecksetzenAktiv() const { return !akzentHex().isEmpty(); }
    // The colour the picker shows for the appearance of `palette`.
    QColor farbe(const QPalette& palette) const;

    void waehle(const QString& hex);
    // A colour from the picker: its six digits, or empty when it has none.
    void farbeGewaehlt(const QColor& farbe);
    void zuruecksetzen();

Q_SIGNALS:
    void geaendert();

private:
    Einstellungen& m_einstellungen;
};

} // namespace pq
