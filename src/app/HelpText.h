#pragma once

#include <QString>

namespace pq {

// A short fixed explanation behind a question-mark button: its key, a title (the button's
// tooltip and the popover's heading) and a body of plain-text paragraphs separated by one
// empty line.
struct HelpText
{
    QString id;
    QString title;
    QString body;

    bool operator==(const HelpText&) const = default;
};

// The compiled-in help texts. They speak to the user with "du" and are not localised.
namespace HelpTexts {

extern const HelpText databasePassword;
extern const HelpText touchID;
extern const HelpText unlock;
extern const HelpText categories;
extern const HelpText importieren;
extern const HelpText kontoBearbeiten;
extern const HelpText bankIdentifier;
extern const HelpText credentials;
extern const HelpText tanMethod;

} // namespace HelpTexts
} // namespace pq
