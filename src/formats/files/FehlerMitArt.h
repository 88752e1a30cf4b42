#pragma once

#include "platform/UserError.h"

#include <QString>

namespace pq {

// A user error of one of a few kinds, each with its fixed German sentence: the file readers'
// error classes. The kind lets callers tell the cases apart without comparing texts.
template <class Derived, class ArtT> class FehlerMitArt : public UserErrorBase<Derived>
{
public:
    using Art = ArtT;

    Art art() const noexcept { return m_art; }

protected:
    FehlerMitArt(Art art, QString text)
        : UserErrorBase<Derived>(std::move(text))
        , m_art(art)
    {
    }

private:
    Art m_art;
};

} // namespace pq
