#include "core/GameTextFinder.h"

#include <algorithm>

#include "core/GameCharset.h"

namespace {

// The letter an umlaut is written with when it is not at hand: a for ä, o
// for ö, u for ü; 0 for every other character.
char16_t UmlautBase(char16_t c)
{
    switch (c) {
    case u'\u00E4': return u'a';
    case u'\u00F6': return u'o';
    case u'\u00FC': return u'u';
    default: return 0;
    }
}

constexpr char16_t kSharpS = u'\u00DF';

} // namespace

char16_t CaseFolded(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return static_cast<char16_t>(c + 0x20);
    if (c < 0x80)
        return c;
    // À to Þ, but ×.
    if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7)
        return static_cast<char16_t>(c + 0x20);
    // Α to Ω, with no capital final sigma between.
    if (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2)
        return static_cast<char16_t>(c + 0x20);
    switch (c) {
    case 0x0178: return 0x00FF;  // Ÿ
    case 0x0191: return 0x0192;  // Ƒ
    case 0x03C2: return 0x03C3;  // ς
    case 0x00B5: return 0x03BC;  // µ, the micro sign, is μ
    case 0x1E9E: return kSharpS;  // ẞ
    default: return c;
    }
}

GameTextFinder::GameTextFinder(std::u16string_view typed)
{
    typed_.reserve(typed.size());
    for (const char16_t c : typed)
        typed_ += CaseFolded(c);
    for (int byte = 0; byte < 256; ++byte) {
        const auto index = static_cast<std::size_t>(byte);
        shown_[index] = CaseFolded(GameChar(static_cast<unsigned char>(byte)));
        next_.clear();
        if (!typed_.empty())
            Step(0, shown_[index], next_);
        starts_[index] = !next_.empty();
    }
    oneByteEach_ = true;
    for (std::size_t at = 0; at + 1 < typed_.size(); ++at) {
        const char16_t c = typed_[at];
        const char16_t after = typed_[at + 1];
        if ((after == u'e' && (c == u'a' || c == u'o' || c == u'u')) || (c == u's' && after == u's'))
            oneByteEach_ = false;
    }
    if (oneByteEach_) {
        accepts_.resize(typed_.size());
        for (std::size_t at = 0; at < typed_.size(); ++at) {
            for (int byte = 0; byte < 256; ++byte) {
                next_.clear();
                Step(at, shown_[static_cast<std::size_t>(byte)], next_);
                accepts_[at][static_cast<std::size_t>(byte)] = !next_.empty();
            }
        }
    }
}

void GameTextFinder::Step(std::size_t at, char16_t shown, std::vector<std::size_t>& next) const
{
    if (at >= typed_.size())
        return;
    const char16_t typed = typed_[at];
    const bool pair = at + 1 < typed_.size();
    if (typed == shown) {
        next.push_back(at + 1);
    } else if (const char16_t base = UmlautBase(shown); base != 0 && typed == base) {
        next.push_back(at + 1);
        if (pair && typed_[at + 1] == u'e')
            next.push_back(at + 2);
    } else if (shown == kSharpS && typed == u's' && pair && typed_[at + 1] == u's') {
        next.push_back(at + 2);
    }
}

std::size_t GameTextFinder::LongestAt(std::string_view text, std::size_t from) const
{
    if (oneByteEach_) {
        if (text.size() - from < typed_.size())
            return 0;
        for (std::size_t at = 0; at < typed_.size(); ++at)
            if (!accepts_[at][static_cast<unsigned char>(text[from + at])])
                return 0;
        return from + typed_.size();
    }
    // Every place in the typed text that a match from `from` may have
    // reached, after each character of the text; an umlaut typed as "oe" or
    // "o" may leave two of them.
    states_.assign(1, 0);
    std::size_t end = 0;
    for (std::size_t i = from; i < text.size() && !states_.empty(); ++i) {
        const char16_t shown = shown_[static_cast<unsigned char>(text[i])];
        next_.clear();
        for (const std::size_t at : states_)
            Step(at, shown, next_);
        // Mostly one place, which needs no ordering.
        if (next_.size() > 1) {
            std::sort(next_.begin(), next_.end());
            next_.erase(std::unique(next_.begin(), next_.end()), next_.end());
        }
        if (!next_.empty() && next_.back() == typed_.size()) {
            end = i + 1;
            next_.pop_back();
        }
        states_.swap(next_);
    }
    return end;
}

void GameTextFinder::FindIn(std::string_view text, std::vector<Match>& matches) const
{
    if (typed_.empty())
        return;
    for (std::size_t i = 0; i < text.size();) {
        if (!starts_[static_cast<unsigned char>(text[i])]) {
            ++i;
            continue;
        }
        const std::size_t end = LongestAt(text, i);
        if (end == 0) {
            ++i;
            continue;
        }
        matches.push_back(Match{i, end - i});
        i = end;
    }
}
