/*
 * Makes the test types known to the engine's registry and builds the surroundings a file test runs
 * in. ProjectFixture registers the types, opens a project and then creates an application from its
 * settings, in that order. ScratchData copies the test data to a temporary folder, whose
 * project.json can be given to a ProjectFixture; declare the ScratchData first, so the folder
 * outlives the project.
 */
#include "tests/engine/io/FileTestTypes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/Transform.h"
#include "tests/support/SourceDir.h"

namespace FileTest {

void RegisterTypes(Engine::TypeRegistry& r) {
    Engine::RegisterCoreTypes(r);
    // Add and Reset are what scene files can call by name; received is left out, so it shows only
    // calls made at run time.
    r.Component<Counter>("Test::Counter")
        .Field("total", &Counter::total)
        .Operation<void(int)>("Add", &Counter::Add)
        .Operation("Reset", &Counter::Reset);
    r.Component<Button>("Test::Button")
        .Field("onClick", &Button::onClick)
        .Field("onValue", &Button::onValue)
        .Operation("Click", &Button::Click);
    r.DataAsset<Settings>("Test::Settings")
        .Field("title", &Settings::title)
        .Field("speed", &Settings::speed)
        .Field("next", &Settings::next)
        .Field("holder", &Settings::holder)
        .Operation("Bump", &Settings::Bump);
    // Required applies to the field named just before it, so frame is the one that may stay empty.
    r.Component<Door>("Test::Door")
        .Field("counter", &Door::counter)
        .Required()
        .Field("settings", &Door::settings)
        .Required()
        .FieldAlias("config", "settings")
        .Field("frame", &Door::frame)
        .Field("width", &Door::width)
        .Required();
    r.DataAsset<Link>("Test::Link").Field("target", &Link::target).Required();
    // Turbo is 4, not 2, so code that mixes up a name's position with its value gives a different
    // result.
    r.Enum<Mode>("Test::Mode", {{"Slow", Mode::Slow}, {"Fast", Mode::Fast}, {"Turbo", Mode::Turbo}});
    r.Record<Range>("Test::Range").Field("min", &Range::min).Field("max", &Range::max);
    r.Record<Slot>("Test::Slot").Field("label", &Slot::label).Field("range", &Slot::range).Field("anchor", &Slot::anchor);
    r.Component<Fragile>("Test::Fragile");
    // Play has four overloads, so each signature is spelled out to pick one; SetMode and Follow
    // have a single form and need none.
    r.Component<Player>("Test::Player")
        .Field("onStart", &Player::onStart)
        .Field("onLevel", &Player::onLevel)
        .Operation<void()>("Play", &Player::Play)
        .Operation<void(int)>("Play", &Player::Play)
        .Operation<void(float)>("Play", &Player::Play)
        .Operation<void(const std::string&)>("Play", &Player::Play)
        .Operation("SetMode", &Player::SetMode)
        .Operation("Follow", &Player::Follow);
    r.Component<Everything>("Test::Everything")
        .Alias("Everything")
        .Field("flag", &Everything::flag)
        .Field("count", &Everything::count)
        .Field("small", &Everything::small)
        .Field("speed", &Everything::speed)
        .FieldAlias("velocity", "speed")
        .Field("precise", &Everything::precise)
        .Field("text", &Everything::text)
        .Field("mode", &Everything::mode)
        .Field("v2", &Everything::v2)
        .Field("v3", &Everything::v3)
        .Field("rotation", &Everything::rotation)
        .Field("color", &Everything::color)
        .Field("mask", &Everything::mask)
        .Field("curve", &Everything::curve)
        .Field("range", &Everything::range)
        .Field("slots", &Everything::slots)
        .Field("triple", &Everything::triple)
        .Field("counters", &Everything::counters)
        .Field("other", &Everything::other)
        .Field("otherTransform", &Everything::otherTransform)
        .Field("settings", &Everything::settings)
        .Field("coinTemplate", &Everything::coinTemplate)
        .Field("onMode", &Everything::onMode);
}

std::filesystem::path DataDir() {
    return StrovaTest::SourceDir() / "tests/data";
}

ProjectFixture::ProjectFixture(const std::filesystem::path& projectFile) {
    RegisterTypes(Engine::TypeRegistry::Global());
    project_ = Engine::Project::Open(projectFile, openErrors_);
    // A constructor cannot use the ASSERT macros, so the failure is recorded and construction ends
    // early. project_ and app_ are then null, and only log() and openErrors() may be used.
    if (!project_) {
        ADD_FAILURE() << "project did not open: " << (openErrors_.empty() ? "" : openErrors_.front());
        return;
    }
    project_->MakeCurrent();
    Engine::ApplicationOptions options;
    // A fixed seed, so runs do not differ by their random numbers.
    options.seeded = true;
    options.seed = 1;
    app_ = std::make_unique<Engine::Application>(project_->settings(), std::move(options));
}

ProjectFixture::~ProjectFixture() {
    // The application was built from the project's settings, so it goes first.
    app_.reset();
    project_.reset();
}

}  // namespace FileTest

namespace FileTest {

ScratchData::ScratchData() {
    std::string pattern = (std::filesystem::temp_directory_path() / "strova-files-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, which is why pattern is a mutable string and
    // is read again for dir_.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder");
    dir_ = pattern;
    // dir_ already exists, so the contents of tests/data land directly in it, with no extra folder
    // level.
    std::filesystem::copy(DataDir(), dir_, std::filesystem::copy_options::recursive);
}

ScratchData::~ScratchData() {
    std::error_code ec;
    // The error_code form reports failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(dir_, ec);
}

// Replaces an existing file completely. The parent folder must exist already, since ofstream does
// not create folders.
void ScratchData::Write(const std::string& relative, const std::string& text) const {
    std::ofstream(dir_ / relative, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace FileTest
