#pragma once

#include "ui/setup/SetupModell.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace pq {

class Fliesstext;

// The main window's face on first start: the password twice, the starter categories, the
// hint line and "Datenbank anlegen" (Return while it is enabled). A thin view over SetupModell.
class SetupView : public QWidget
{
    Q_OBJECT

public:
    explicit SetupView(SetupModell* modell, QWidget* parent = nullptr);

    SetupModell& modell() const { return *m_modell; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void zeige();

    SetupModell* m_modell;
    QLineEdit* m_password;
    QLineEdit* m_repeated;
    Fliesstext* m_hinweis;
    QCheckBox* m_kategorien;
    Fliesstext* m_kategorienHinweis;
    QPushButton* m_anlegen;
};

} // namespace pq
