/*
 * Turns a mistyped name into a suggestion by measuring its edit distance to each known name.
 * ClosestName compares names both whole and by their last part, keeps the smallest distance and
 * drops it when it is too large for the length of the name; DidYouMean wraps the result as text to
 * append to a message. OperationNames and TypeNamesOf build lists of candidates from the registry.
 */
#include "engine/reflect/Suggest.h"

#include <algorithm>
#include <cctype>

#include "engine/reflect/TypeRegistry.h"

namespace Engine {

namespace {

std::string_view LastPart(std::string_view name) {
    const size_t at = name.rfind("::");
    return at == std::string_view::npos ? name : name.substr(at + 2);
}

}  // namespace

// Keeps one row of the distance table: after round i, row[j] is the cost of turning the first i
// letters of a into the first j of b. For "ab" and "b" the row goes from 0 1 to 1 1 to 2 1, so the
// result is 1.
size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is the next column's diagonal, so it is saved before being
            // overwritten.
            const size_t above = row[j];
            // The casts matter: tolower is undefined for negative char values other than EOF.
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string ClosestName(std::string_view wrong, const std::vector<std::string>& known) {
    if (wrong.empty()) return {};
    const std::string_view wrongLast = LastPart(wrong);
    size_t best = static_cast<size_t>(-1);
    const std::string* found = nullptr;
    for (const std::string& name : known) {
        // Only an exact match is skipped; "camera" still finds "Camera" at distance 0.
        if (name == wrong) continue;
        size_t d = EditDistance(wrong, name);
        // A wrong or missing namespace costs one.
        d = std::min(d, EditDistance(wrongLast, LastPart(name)) + 1);
        // On a tie the earlier name in known wins.
        if (d < best) {
            best = d;
            found = &name;
        }
    }
    // Near enough to be a slip: a third of the letters, at least two.
    if (!found || best > std::max<size_t>(2, wrongLast.size() / 3)) return {};
    return *found;
}

std::string DidYouMean(std::string_view wrong, const std::vector<std::string>& known) {
    const std::string name = ClosestName(wrong, known);
    return name.empty() ? std::string() : "; did you mean '" + name + "'?";
}

// Overloads share a name, so only the first is kept; the type's own names come before those of its
// bases.
std::vector<std::string> OperationNames(const TypeInfo& type) {
    std::vector<std::string> out;
    for (const OperationInfo* op : type.Operations())
        if (std::find(out.begin(), out.end(), op->name) == out.end()) out.push_back(op->name);
    return out;
}

std::vector<std::string> TypeNamesOf(const TypeRegistry& r, TypeCategory category) {
    std::vector<std::string> out;
    for (const TypeInfo* t : r.All())
        if (t->category() == category) out.push_back(t->name());
    return out;
}

}  // namespace Engine
