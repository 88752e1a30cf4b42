#pragma once

#include <QString>
#include <memory>

namespace pq {

// Where the questions to MoneyMoney go. On its own platform MoneyMoney answers script commands;
// here it is never installed. A recorded host answers from files instead (tests, pictures, and
// anyone who wants to replay a take-over): the environment variable PQ_MONEYMONEY_ANTWORTEN
// names the folder. Calls may come from any thread.
class MoneyMoneyHost
{
public:
    // What one command brought: text, an error with its number and message, or nothing.
    struct Antwort
    {
        enum class Art { text, fehler, keine };
        Art art = Art::keine;
        QString text;
        int nummer = 0;
        QString meldung;

        static Antwort mitText(QString text) { return { Art::text, std::move(text), 0, {} }; }
        static Antwort mitFehler(int nummer, QString meldung) { return { Art::fehler, {}, nummer, std::move(meldung) }; }
        static Antwort ohne() { return {}; }
    };

    virtual ~MoneyMoneyHost() = default;

    virtual bool istInstalliert() const = 0;
    // Runs one command ("export accounts", …) and returns MoneyMoney's answer.
    virtual Antwort frage(const QString& befehl) = 0;

    // The recorded host of PQ_MONEYMONEY_ANTWORTEN when it is set, else the one of this platform
    // (not installed). The variable is read on every call.
    static MoneyMoneyHost& system();
    // This platform's host: MoneyMoney is not installed.
    static MoneyMoneyHost& nirgends();
    // Answers from `ordner`: for a command, the file named by its percent-encoded text (see
    // `dateiname`) with the ending ".antwort" holds the answer text (UTF-8), ".fehler" an error
    // (its number on the first line, the message after it), ".leer" an empty answer. A
    // command without a file gets no answer. Installed while the folder exists.
    static std::unique_ptr<MoneyMoneyHost> aufgezeichnet(const QString& ordner);
    // The base name of the files of a command in a recorded folder.
    static QString dateiname(const QString& befehl);
    // The environment variable that selects a recorded host.
    static const char* umgebungsvariable() { return "PQ_MONEYMONEY_ANTWORTEN"; }
};

} // namespace pq
