#include "model/CategoryRules.h"

#include "model/Suchtext.h"

namespace pq {

namespace {

// Blanks and tabs, but no line breaks: a text of only these carries nothing to match.
bool nurLeerzeichen(const QString& text)
{
    return Suchtext::ohneLeerzeichen(text).isEmpty();
}

// The fields are joined by one blank, so a rule may span the end of one field and the start of the next.
QString regeltext(const Posting& posting)
{
    return posting.counterpartyName + u' ' + posting.purpose + u' ' + posting.transactionText.value_or(QString());
}

struct Regel
{
    QString kategorie;
    Suchtext::Begriff begriff;
};

// Every rule folded once for all postings it is tested on; rules of only blanks match nothing.
QList<Regel> vorbereitet(const QList<Category>& categories)
{
    QList<Regel> regeln;
    for (const Category& category : categories) {
        for (const QString& regel : category.rules) {
            if (!nurLeerzeichen(regel))
                regeln.append(Regel { category.id, Suchtext::Begriff(regel) });
        }
    }
    return regeln;
}

// The posting's text is folded once, whatever the number of rules.
std::optional<QString> vorschlag(const Posting& posting, const QList<Regel>& regeln)
{
    const QString text = regeltext(posting);
    if (regeln.isEmpty() || nurLeerzeichen(text))
        return std::nullopt;
    const Suchtext::Faltungen gefaltet = Suchtext::beide(text);
    for (const Regel& regel : regeln) {
        if (regel.begriff.in(gefaltet))
            return regel.kategorie;
    }
    return std::nullopt;
}

} // namespace

namespace CategoryRules {

std::optional<QString> suggestion(const Posting& posting, const QList<Category>& categories)
{
    return vorschlag(posting, vorbereitet(categories));
}

Ergebnis apply(const QList<Posting>& postings, const QList<Category>& categories)
{
    const QList<Regel> regeln = vorbereitet(categories);
    Ergebnis ergebnis { postings, 0 };
    // Read-only until a posting gets a category: a list without one stays shared with the caller's.
    for (qsizetype i = 0; i < postings.size(); ++i) {
        if (postings[i].categoryID)
            continue;
        if (std::optional<QString> id = vorschlag(postings[i], regeln)) {
            ergebnis.postings[i].categoryID = std::move(id);
            ++ergebnis.changed;
        }
    }
    return ergebnis;
}

} // namespace CategoryRules

} // namespace pq
