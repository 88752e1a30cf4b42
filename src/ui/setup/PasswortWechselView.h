#pragma once

#include "ui/setup/PasswortWechselModell.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pq {

// The sheet that changes the database password, bound to its model.
class PasswortWechselView : public QDialog
{
    Q_OBJECT

public:
    // Takes ownership of `modell`.
    explicit PasswortWechselView(PasswortWechselModell* modell, QWidget* parent = nullptr);

    PasswortWechselModell* modell() const { return m_modell; }

private:
    void zeige();

    PasswortWechselModell* m_modell;
    QLineEdit* m_altes;
    QLineEdit* m_neues;
    QLineEdit* m_wiederholt;
    QLabel* m_fehler;
    QLabel* m_notiz;
    QPushButton* m_aendern;
};

} // namespace pq
