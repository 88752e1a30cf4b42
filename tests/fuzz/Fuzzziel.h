#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// One fuzz target: a reader of untrusted input, the property it must keep on any bytes and
// where its first inputs come from. Each target program defines exactly one `ziel`; the shared
// main runs it under libFuzzer (clang, PQ_FUZZ) or replays its inputs once (every other build).
namespace pq::fuzz {

// Seeds from the shared test data: files below `ordner` (relative to the test data folder,
// searched recursively) whose names match one of `muster`, each turned into inputs by
// `umwandlung` (none: the file's bytes are the input).
struct Saatordner
{
    QString ordner;
    QStringList muster;
    std::function<QList<QByteArray>(const QString& pfad, const QByteArray& inhalt)> umwandlung;
};

struct Ziel
{
    // Names the program (pq_fuzz_<name>) and its folder of saved inputs (crashes/<name>).
    QString name;
    QList<Saatordner> saat;
    // Seeds the program makes itself, for readers of data the test data holds no sample of.
    std::function<QList<QByteArray>()> erzeugt;
    // Feeds one input to the reader. A UserError thrown out of it is the reader refusing bad
    // input, which is fine; anything else escaping, a sanitizer report or a failed
    // PQ_FUZZ_PRUEFE is a finding.
    std::function<void(QByteArrayView)> pruefe;
};

extern const Ziel ziel;

// Ends the run like a crash, naming the property that did not hold.
[[noreturn]] void befund(const char* was);

// The bank replies of a FinTS test file as wire bytes: every reply a transcript records, a
// message stored as readable text in its ISO 8859-1 form, a capture as it is.
QList<QByteArray> fintsAntworten(const QString& pfad, const QByteArray& inhalt);

// The FinTS test files that hold bank replies, read with fintsAntworten.
QList<Saatordner> fintsSaat();

// The XML documents carried inside FinTS test messages (orders, standing orders, reports):
// from each "<?xml" to the end of the "Document" element after it.
QList<QByteArray> eingebetteteXml(const QString& pfad, const QByteArray& inhalt);

} // namespace pq::fuzz

// A property every input must keep; unlike Q_ASSERT it is checked in every build.
#define PQ_FUZZ_PRUEFE(bedingung)                                                                                      \
    ((bedingung) ? void(0) : ::pq::fuzz::befund(#bedingung " (" __FILE__ ":" PQ_FUZZ_ZEILE(__LINE__) ")"))
#define PQ_FUZZ_ZEILE(n) PQ_FUZZ_ZEILE_TEXT(n)
#define PQ_FUZZ_ZEILE_TEXT(n) #n
