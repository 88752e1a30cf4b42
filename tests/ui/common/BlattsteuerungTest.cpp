#include "ui/common/Blattsteuerung.h"

#include <QDialog>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <optional>

using namespace pq;

namespace {

// A state field with a change signal, as the shared UI state offers them.
class Feld : public QObject
{
    Q_OBJECT

public:
    std::optional<int> wert;
    void setze(std::optional<int> neu)
    {
        if (neu == wert)
            return;
        wert = neu;
        Q_EMIT geaendert();
    }

Q_SIGNALS:
    void geaendert();
};

struct Aufbau
{
    QMainWindow fenster;
    Feld feld;
    int gebaut = 0;
    bool ohneDialog = false;
    Blattsteuerung* steuerung = nullptr;

    Aufbau()
    {
        fenster.resize(400, 300);
        fenster.show();
        steuerung = new Blattsteuerung(
            fenster, [this] { return feld.wert.has_value(); }, [this] { feld.setze(std::nullopt); },
            [this](QWidget& eltern) -> QDialog* {
                if (ohneDialog)
                    return nullptr;
                ++gebaut;
                auto* d = new QDialog(&eltern);
                d->setObjectName(QStringLiteral("blatt"));
                return d;
            });
        steuerung->folgt(&feld, &Feld::geaendert);
    }
};

// A sheet whose Escape and "Abbrechen" only report back, leaving the closing to its caller.
class MeldetNurZurueck : public QDialog
{
public:
    MeldetNurZurueck(QWidget* eltern, std::function<void()> abbrechen)
        : QDialog(eltern)
        , m_abbrechen(std::move(abbrechen))
    {
    }
    void reject() override { m_abbrechen(); }

private:
    std::function<void()> m_abbrechen;
};

} // namespace

// Its cancel clears the field, and the controller closes it: it never stays on screen, also not
// when the field is cleared from outside.
TEST(BlattsteuerungTest, ADialogThatOnlyReportsItsCancelIsClosedAllTheSame)
{
    QMainWindow fenster;
    fenster.resize(400, 300);
    fenster.show();
    Feld feld;
    auto* steuerung = new Blattsteuerung(
        fenster, [&feld] { return feld.wert.has_value(); }, [&feld] { feld.setze(std::nullopt); },
        [&feld](QWidget& eltern) -> QDialog* {
            return new MeldetNurZurueck(&eltern, [&feld] { feld.setze(std::nullopt); });
        });
    steuerung->folgt(&feld, &Feld::geaendert);
    for (const bool vonAussen : { false, true }) {
        SCOPED_TRACE(vonAussen ? "cleared from outside" : "cancelled");
        feld.setze(1);
        QPointer<QDialog> dialog = steuerung->dialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
        if (vonAussen)
            feld.setze(std::nullopt);
        else
            dialog->reject();
        EXPECT_FALSE(feld.wert.has_value());
        EXPECT_EQ(steuerung->dialog(), nullptr);
        EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 2000));
    }
}

TEST(BlattsteuerungTest, TheFieldOpensTheDialogAndClosingEitherSideClearsTheOther)
{
    Aufbau a;
    EXPECT_EQ(a.steuerung->dialog(), nullptr);

    a.feld.setze(1);
    QPointer<QDialog> dialog = a.steuerung->dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    a.feld.setze(2); // still set: the same dialog stays
    EXPECT_EQ(a.steuerung->dialog(), dialog);
    EXPECT_EQ(a.gebaut, 1);

    // Closed by the user: the field is cleared and the dialog deleted.
    dialog->reject();
    EXPECT_FALSE(a.feld.wert.has_value());
    EXPECT_EQ(a.steuerung->dialog(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 2000));

    // Cleared from outside: the dialog closes, and the field stays clear without a second signal.
    a.feld.setze(3);
    dialog = a.steuerung->dialog();
    ASSERT_NE(dialog, nullptr);
    QSignalSpy aenderungen(&a.feld, &Feld::geaendert);
    a.feld.setze(std::nullopt);
    EXPECT_EQ(aenderungen.count(), 1);
    EXPECT_EQ(a.steuerung->dialog(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 2000));

    // Opened again after all that: a fresh dialog.
    a.feld.setze(4);
    EXPECT_NE(a.steuerung->dialog(), nullptr);
    EXPECT_EQ(a.gebaut, 3);
}

TEST(BlattsteuerungTest, AFactoryThatBuildsNothingClearsTheField)
{
    Aufbau a;
    a.ohneDialog = true;
    a.feld.setze(1);
    EXPECT_FALSE(a.feld.wert.has_value());
    EXPECT_EQ(a.steuerung->dialog(), nullptr);
}

TEST(BlattsteuerungTest, AFieldSetBeforehandOpensAtOnce)
{
    QMainWindow fenster;
    fenster.show();
    Feld feld;
    feld.wert = 7;
    auto* steuerung = new Blattsteuerung(
        fenster, [&] { return feld.wert.has_value(); }, [&] { feld.setze(std::nullopt); },
        [](QWidget& eltern) { return new QDialog(&eltern); });
    steuerung->folgt(&feld, &Feld::geaendert);
    ASSERT_NE(steuerung->dialog(), nullptr);
    steuerung->dialog()->accept();
    EXPECT_FALSE(feld.wert.has_value());
}

#include "BlattsteuerungTest.moc"
