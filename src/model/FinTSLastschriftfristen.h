#pragma once

namespace pq::FinTS {

// The bank's direct-debit lead times in days.
struct Lastschriftfristen
{
    int minFolge = 0; // follow-up debits
    int maxFolge = 0;
    int minErste = 0; // first debits
    int maxErste = 0;

    bool operator==(const Lastschriftfristen&) const = default;

    int minimum(bool erstlastschrift) const { return erstlastschrift ? minErste : minFolge; }
};

// The bank's parameters for batch direct debits.
struct Sammellastschriftparameter
{
    Lastschriftfristen fristen;
    int hoechstensPosten = 0; // most items in one batch
    bool summenfeldNoetig = false;
    bool einzelbuchungErlaubt = false;

    bool operator==(const Sammellastschriftparameter&) const = default;
};

} // namespace pq::FinTS
