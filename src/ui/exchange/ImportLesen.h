#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace pq {

// The sheet "Datei wird gelesen" that the main window shows while reading an imported file takes
// longer than a moment: the file's name, a running bar (a reader cannot say how far it is) and
// "Abbrechen" (Escape), which rejects the sheet; the main window then drops the read and
// imports nothing.
class ImportLesen : public QDialog
{
    Q_OBJECT

public:
    explicit ImportLesen(const QString& dateiname, QWidget* parent = nullptr);

    QLabel* text() const { return m_text; }
    QProgressBar* balken() const { return m_balken; }
    QPushButton* abbrechenKnopf() const { return m_abbrechenKnopf; }

private:
    QLabel* m_text = nullptr;
    QProgressBar* m_balken = nullptr;
    QPushButton* m_abbrechenKnopf = nullptr;
};

} // namespace pq
