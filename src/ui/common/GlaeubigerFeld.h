#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace pq {

// The input row for the user's SEPA creditor identifier: the text as typed, beside it whether
// its check digits are right, and on Return the printed form of a valid identifier. The text
// belongs to the caller: every edit is reported unchanged through `kennungGeaendert`.
class GlaeubigerFeld : public QWidget
{
    Q_OBJECT

public:
    enum class Stand { keiner, geprueft, stimmtNicht };

    // Nothing but blanks and tabs (line breaks count as content).
    static bool leer(const QString& kennung);
    static Stand stand(const QString& kennung);
    static QString standText(Stand stand);
    static QString standHilfe(Stand stand);
    // What Return makes of the text: a valid identifier in groups of four, anything else as typed.
    static QString nachReturn(const QString& kennung);
    static QString erklaerung();

    explicit GlaeubigerFeld(const QString& kennung, bool mitErklaerung = true, QWidget* parent = nullptr);

    QString kennung() const;
    // Takes a text changed elsewhere (no signal).
    void setzeKennung(const QString& kennung);
    QLineEdit* feld() const { return m_feld; }

Q_SIGNALS:
    void kennungGeaendert(const QString& kennung);

private:
    void zeigeStand();

    QLineEdit* m_feld;
    QLabel* m_symbol;
    QLabel* m_stand;
};

} // namespace pq
