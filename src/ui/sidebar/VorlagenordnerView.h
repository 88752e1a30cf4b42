#pragma once

#include "model/Vorlagenordner.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pq {

class ColorChoiceRow;
class SymbolChoiceGrid;

// The sheet that edits a template folder's name, colour and symbol on a working copy. It hands
// the edited folder (name trimmed, id and parent unchanged) to `sichern` or leaves through
// `abbrechen`; it never closes itself: the caller closes it from both.
class VorlagenordnerView : public QDialog
{
    Q_OBJECT

public:
    VorlagenordnerView(const Vorlagenordner& entwurf, std::function<void(const Vorlagenordner&)> sichern,
        std::function<void()> abbrechen, QWidget* parent = nullptr);

    const Vorlagenordner& entwurf() const { return m_entwurf; }
    // The name to save: blanks and tabs at both ends removed.
    static QString getrimmt(const QString& name);
    // The preview's name: "Ordner" while the name is empty.
    static QString vorschauName(const QString& name);

    QLineEdit* namensfeld() const { return m_name; }
    ColorChoiceRow* farbwahl() const { return m_farbe; }
    SymbolChoiceGrid* symbolwahl() const { return m_symbol; }
    QLabel* vorschauSymbol() const { return m_vorschauSymbol; }
    QLabel* vorschauText() const { return m_vorschauName; }
    QPushButton* sichernKnopf() const { return m_sichern; }
    QPushButton* abbrechenKnopf() const { return m_abbrechen; }

protected:
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    void zeige();
    void sichere();

    Vorlagenordner m_entwurf;
    std::function<void(const Vorlagenordner&)> m_sichernAktion;
    std::function<void()> m_abbrechenAktion;
    QLineEdit* m_name;
    ColorChoiceRow* m_farbe;
    SymbolChoiceGrid* m_symbol;
    QLabel* m_vorschauSymbol;
    QLabel* m_vorschauName;
    QPushButton* m_abbrechen;
    QPushButton* m_sichern;
    bool m_zeigt = false; // the pickers are being shown the working copy, not picked from
};

} // namespace pq
