#pragma once

#include <QWidget>

class QTabWidget;

namespace pq {

class AccountStore;
class Arbeitsplatz;
class Einstellungen;
class Meldungsquelle;
class Protokoll;

// The content of the settings window: five tabs for the open database and the program-wide
// choices. Built anew at every opening, so it starts on "Allgemein".
class SettingsView : public QWidget
{
    Q_OBJECT

public:
    struct Dienste
    {
        Einstellungen& einstellungen;
        AccountStore& store;
        Protokoll& protokoll;
        Arbeitsplatz& arbeitsplatz;
        Meldungsquelle* meldungen = nullptr; // none yet: its buttons stay disabled
    };

    explicit SettingsView(const Dienste& dienste, QWidget* parent = nullptr);

    QTabWidget* reiter() const { return m_reiter; }

private:
    QTabWidget* m_reiter;
};

} // namespace pq
