/*
 * Assembles a level by instantiating slice templates under a new root and chaining them, each
 * slice's edge giving the position of the next. LevelRecipe does the building; its Build value
 * carries the root, the next position and the gate numbering through a single CreateLevel call.
 * PlateauLevelRecipeSO and RandomLevelRecipe build nothing themselves: they pick another recipe
 * and return what it creates. Authoring mistakes end in exceptions that name the recipe asset.
 */
#include "framework/flow/LevelRecipes.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"
#include "framework/economy/Multiplier.h"
#include "framework/flow/LevelService.h"
#include "framework/flow/LevelSlice.h"
#include "framework/flow/PlayerSpawner.h"

namespace Strova {

namespace {
[[noreturn]] void Fail(const Engine::DataAsset& recipe, const std::string& what) {
    throw std::runtime_error(recipe.TypeName() + " '" + recipe.name() + "': " + what);
}

// Each template passes through here before it is instantiated, so an unset one is reported by its
// authored field, such as requireds[2].
const Engine::Template& Need(const Engine::DataAsset& recipe, const SliceTemplate& t, const std::string& field) {
    if (!t) Fail(recipe, field + " is missing");
    return *t;
}

template <class T>
const T& PickFrom(const Engine::DataAsset& recipe, const std::vector<T>& from, const char* field) {
    if (from.empty()) Fail(recipe, std::string(field) + " is empty");
    // Relies on Range leaving out its upper bound: 3 entries give an index from 0 to 2.
    return from[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(from.size())))];
}
}  // namespace

LevelRecipePayload::LevelRecipePayload(Strova::PlayerSpawner* spawner, Engine::SceneObject* levelActor)
    : spawner(spawner), levelActor_(levelActor) {}

// One level under construction: the root and the position where the next slice begins.
struct LevelRecipe::Build {
    const LevelRecipe& recipe;
    Engine::SceneObject* root;
    Engine::Vector3 next = Engine::Vector3::zero;
    int multiplierValue = 1;
    Engine::Ref<Multiplier> lastMultiplier;

    // A copy of the template under the root, keeping its world pose.
    Engine::SceneObject* Spawn(const Engine::Template& t) const {
        Engine::SceneObject* copy = Engine::Instantiate(t);
        copy->transform()->SetParent(root->transform(), true);
        return copy;
    }
    // Only the root object is searched, whereas a gate or a spawner may sit on a child.
    LevelSliceBase& SliceOf(const Engine::SceneObject& copy, const std::string& field) const {
        auto* slice = copy.GetComponent<LevelSliceBase>();
        if (!slice) Fail(recipe, field + ": the template '" + copy.name() + "' has no LevelSlice on its root");
        return *slice;
    }
    // The placement rule: at the next position, whose new value is the slice's edge.
    Engine::SceneObject* Place(const SliceTemplate& t, const std::string& field) {
        Engine::SceneObject* copy = PlaceLast(t, field);
        // The edge must be read after the copy has moved: a slice 10 long placed at z 30 ends at
        // 40, not 10. LevelSlice gives a world position and PlaceLast writes a local one, so the
        // two agree only while the root stays at the world origin, unrotated and unscaled.
        next = SliceOf(*copy, field).Edge();
        return copy;
    }
    // At the next position; nothing follows it.
    Engine::SceneObject* PlaceLast(const SliceTemplate& t, const std::string& field) {
        Engine::SceneObject* copy = Spawn(Need(recipe, t, field));
        // Only the position is set. EdgeOrientation is not used, so a slice keeps the rotation it
        // was instantiated with.
        copy->transform()->setLocalPosition(next);
        return copy;
    }
    void AddMultiplier() {
        Engine::SceneObject* copy = Engine::Instantiate(Need(recipe, recipe.multiplier, "multiplier"));
        auto* gate = copy->GetComponentInChildren<Multiplier>();
        if (!gate) Fail(recipe, "the multiplier template holds no Multiplier");
        copy->transform()->SetParent(root->transform(), true);
        copy->transform()->setPosition(next);
        // Numbering starts at 1 and runs on through required and random end slices: 2 required and
        // 3 random ones give gates 1 to 5.
        gate->SetValue(multiplierValue++);
        // Only the last gate of the track wins the level.
        if (lastMultiplier) lastMultiplier->SetWinOnTouch(false);
        // Each new gate counts as the last until the next call takes the flag away from it.
        gate->SetWinOnTouch(true);
        lastMultiplier = gate;
        // A gate takes up track like a slice, so its template needs a LevelSlice on the root too.
        next = SliceOf(*copy, "multiplier").Edge();
    }
};

Engine::Template* LevelRecipe::GetRandomSliceTemplate() { return PickFrom(*this, randomSlices, "randomSlices").Get(); }

Engine::Template* LevelRecipe::ChooseEnd(const Engine::Template* previous) const {
    // Avoiding a repeat takes a previous slice and at least two entries; otherwise the draw is
    // over the whole list.
    if (canRepeatSlicesSequentially || randomEndGrounds.size() < 2 || !previous)
        return PickFrom(*this, randomEndGrounds, "randomEndGrounds").Get();
    std::vector<Engine::Template*> others;
    for (const SliceTemplate& t : randomEndGrounds) {
        Engine::Template* candidate = t.Get();
        if (candidate != previous && std::find(others.begin(), others.end(), candidate) == others.end())
            others.push_back(candidate);
    }
    // The index is drawn over all but one of the array, so the templates must be distinct.
    const int index = Engine::Random::Range(0, static_cast<int>(randomEndGrounds.size()) - 1);
    // With A, B and C after B, index 0 or 1 picks A or C. With A, A and B after B only A is left
    // while the index can still be 1, so a duplicate fails on some draws and not on others.
    if (index >= static_cast<int>(others.size()))
        Fail(*this, "randomEndGrounds holds a template twice; with canRepeatSlicesSequentially off they must be distinct");
    return others[static_cast<size_t>(index)];
}

std::unique_ptr<ILevel> LevelRecipe::CreateLevel() {
    Build b{*this, Engine::Scenes::CreateObject("Level"), Engine::Vector3::zero, 1, {}};

    // An empty random list falls back to the fixed startGround instead of failing; the simple end
    // slice below follows the same rule.
    const bool randomStart = useRandomStartGround && !randomStartGrounds.empty();
    const SliceTemplate& startTemplate =
        randomStart ? PickFrom(*this, randomStartGrounds, "randomStartGrounds") : startGround;
    // The start slice is spawned but not placed: it keeps its own pose, and the track continues
    // from its edge.
    Engine::SceneObject* start = b.Spawn(Need(*this, startTemplate, randomStart ? "randomStartGrounds" : "startGround"));
    b.next = b.SliceOf(*start, "startGround").Edge();

    for (size_t i = 0; i < requireds.size(); ++i) b.Place(requireds[i], "requireds[" + std::to_string(i) + "]");
    // A count of zero or less adds nothing, and randomSlices may then be empty.
    for (int i = 0; i < random; ++i) b.Place(SliceTemplate(GetRandomSliceTemplate()), "randomSlices");

    if (!useSlices) {
        const bool randomEnd = useRandomEndGround && !randomEndGrounds.empty();
        // The edge of a closing slice is not read, so its template needs no LevelSlice.
        b.PlaceLast(randomEnd ? PickFrom(*this, randomEndGrounds, "randomEndGrounds") : endGround,
                    randomEnd ? "randomEndGrounds" : "endGround");
    } else {
        // This opening slice gets no gate; only the required and random slices after it do.
        b.Place(startEndGround, "startEndGround");
        for (size_t i = 0; i < requiredEndGrounds.size(); ++i) {
            b.Place(requiredEndGrounds[i], "requiredEndGrounds[" + std::to_string(i) + "]");
            if (createMultiplier) b.AddMultiplier();
        }
        // Only random picks are compared with each other, so the first one may repeat the last
        // required slice.
        const Engine::Template* previous = nullptr;
        for (int i = 0; i < amountOfRandomEndGrounds; ++i) {
            Engine::Template* choice = ChooseEnd(previous);
            b.Place(SliceTemplate(choice), "randomEndGrounds");
            if (createMultiplier) b.AddMultiplier();
            previous = choice;
        }
        b.PlaceLast(lastEndGround, "lastEndGround");
    }
    return std::make_unique<LevelRecipePayload>(start->GetComponentInChildren<PlayerSpawner>(), b.root);
}

void PlateauLevelRecipeSO::OnEnable() {
    // A uniform shuffle: each recipe keyed by a fresh random identifier, sorted by key.
    std::vector<std::pair<Engine::Guid, Engine::Ref<LevelRecipeBase>>> keyed;
    keyed.reserve(_levelRecipes.size());
    for (const auto& r : _levelRecipes) keyed.emplace_back(Engine::Random::NewGuid(), r);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Clearing first makes a repeated OnEnable reshuffle instead of append. Missing recipes are
    // kept and fail only when CreateLevel picks them.
    LevelsOrdered.clear();
    for (auto& [key, r] : keyed) LevelsOrdered.push_back(r);
}

std::unique_ptr<ILevel> PlateauLevelRecipeSO::CreateLevel() {
    const int level = _levelService->CurrentLevel();
    const long long n = static_cast<long long>(LevelsOrdered.size());
    if (n == 0) Fail(*this, "_levelRecipes is empty");
    // The level is not reduced by one first: with 4 recipes, level 1 takes index 1 and level 4
    // wraps to 0.
    const long long index = level % n;  // negative below level 0, as the remainder takes the dividend's sign
    if (index < 0) Fail(*this, "no recipe for level " + std::to_string(level));
    LevelRecipeBase* recipe = LevelsOrdered[static_cast<size_t>(index)].Get();
    if (!recipe) Fail(*this, "_levelRecipes holds a missing recipe");
    return recipe->CreateLevel();
}

std::unique_ptr<ILevel> RandomLevelRecipe::CreateLevel() {
    // The draw is made anew on each call, so the same level number can give a different level. The
    // chosen recipe's MinLevel is not consulted.
    LevelRecipeBase* recipe = PickFrom(*this, _levelRecipes, "_levelRecipes").Get();
    if (!recipe) Fail(*this, "_levelRecipes holds a missing recipe");
    return recipe->CreateLevel();
}

}  // namespace Strova
