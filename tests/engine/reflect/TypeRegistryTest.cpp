// The registry on its own: registering again, name conflicts, inherited
// fields and operations, reading values without any file around them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"

namespace {

using namespace Engine;

// The defaults matter: a member absent from the JSON has to keep them.
struct Range {
    float min = 0, max = 1;
};
// Not registered by any test here, so a field of this type is something for Problems() to report.
struct Unlisted {
    int x = 0;
};
// Values start at 1, so a number read from JSON must be matched by value, not by position in the
// list: 2 is Fast and 3 is nothing.
enum class Speed { Slow = 1, Fast = 2 };
// Each value is a bit of its own, so several can be held at once: kX | kZ is 2 | 8 = 10.
enum Lock { kNone = 0, kX = 2, kY = 4, kZ = 8 };

class Base : public Component {
public:
    void Ping() {}
    int shared = 0;
};
class Derived : public Base {
public:
    int own = 0;
    Range range;
    std::vector<Range> ranges;
    Unlisted unlisted;
    Speed speed = Speed::Slow;
    Lock lock = kNone;
    float Scale() const { return scale_; }
    // Stores twice what it is given, so a result shows whether the setter was called or the member
    // was written directly.
    void SetScale(float s) { scale_ = s * 2; }

private:
    float scale_ = 1;
};
class Other : public Component {
public:
    int n = 0;
};

TEST(TypeRegistry, RegisteringAgainIsHarmlessAndNameConflictsAreRefused) {
    LogCapture log;
    TypeRegistry r;
    // The second round repeats every call of the first and must find the type, alias, field and
    // field alias already there, leaving one field and no error.
    for (int i = 0; i < 2; ++i)
        r.Component<Derived>("Test::Derived").Alias("Derived").Field("own", &Derived::own).FieldAlias("old", "own");
    const TypeInfo* d = r.Find("Test::Derived");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(r.Find("Derived"), d);
    EXPECT_EQ(r.Find<Derived>(), d);
    EXPECT_EQ(d->ownFields().size(), 1u);
    EXPECT_EQ(d->FindField("old"), d->FindField("own"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    // The first type keeps the name. The refused registration still has a Field call chained to
    // it, which must do no harm, and Other stays unknown even when looked up by its C++ type.
    r.Component<Other>("Test::Derived").Field("n", &Other::n);
    EXPECT_EQ(r.Find("Test::Derived"), d);
    EXPECT_EQ(r.Find<Other>(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "the name 'Test::Derived' is already taken"));
}

// The flag follows the last Field or Property call. FieldAlias in between does not move it, so
// shared is marked although the alias names own.
TEST(TypeRegistry, RequiredMarksTheFieldRegisteredLast) {
    TypeRegistry r;
    r.Component<Derived>("Test::Derived")
        .Required()  // no field yet: nothing to mark
        .Field("own", &Derived::own)
        .Field("shared", &Derived::shared)
        .FieldAlias("old", "own")
        .Required()
        .Property("scale", &Derived::Scale, &Derived::SetScale)
        .Required();
    const TypeInfo* d = r.Find<Derived>();
    EXPECT_FALSE(d->FindField("own")->required);
    EXPECT_TRUE(d->FindField("shared")->required);
    EXPECT_TRUE(d->FindField("scale")->required);
    // Registered again (by its old name too): the flag goes to the field already there.
    r.Component<Derived>("Test::Derived").Field("old", &Derived::own).Required();
    // Still own, shared and scale: the old name led to the existing field instead of adding a
    // fourth.
    EXPECT_EQ(d->ownFields().size(), 3u);
    EXPECT_TRUE(d->FindField("own")->required);
}

TEST(TypeRegistry, MarkersForFilesAreReadableFromTheRegistry) {
    TypeRegistry r;
    r.Component<Other>("Test::Other");
    // Asked for twice on purpose; Requirements() below must list Other once, and Derived must get
    // it through its base.
    r.Component<Base>("Test::Base").Requires<Other>().Requires<Other>();
    r.Component<Derived>("Test::Derived")
        .Base<Base>()
        .Requires<Base>()
        .Field("own", &Derived::own)
        .Range(0, 9)
        .Check([](const int& v) { return v % 2 ? "odd" : ""; })
        .Property("scale", &Derived::Scale, &Derived::SetScale)
        .Range(-1.5, 1.5);
    const TypeInfo* d = r.Find<Derived>();
    const FieldInfo* own = d->FindField("own");
    ASSERT_TRUE(own->range);
    EXPECT_EQ(own->range->min, 0);
    EXPECT_EQ(own->range->max, 9);
    EXPECT_FALSE(own->tag);
    // The check takes a pointer to the value and answers with a complaint, empty when the value
    // passes: 3 % 2 is 1 and gives "odd", 4 % 2 is 0 and gives nothing.
    const int odd = 3, even = 4;
    EXPECT_EQ(own->check(&odd), "odd");
    EXPECT_EQ(own->check(&even), "");
    EXPECT_EQ(d->FindField("scale")->range->min, -1.5);
    // Own requirements first, then the bases', each once.
    EXPECT_EQ(d->Requirements(), (std::vector<const TypeInfo*>{r.Find<Base>(), r.Find<Other>()}));
    EXPECT_TRUE(r.Problems().empty()) << r.Problems().front();

    // Markers on fields of the wrong kind are registration mistakes.
    TypeRegistry wrong;
    // The calls themselves go through; mistakes are gathered and come out when Problems() is
    // asked, one for the tag on a float and one for the reversed range.
    wrong.Record<Range>("Test::Range").Field("min", &Range::min).Tag();
    wrong.Component<Other>("Test::Other").Field("n", &Other::n).Range(2, 1);
    const auto problems = wrong.Problems();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("Test::Range.min: Tag() needs a string field"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("Test::Other.n: Range() has its minimum above its maximum"), std::string::npos);
}

TEST(TypeRegistry, RegisteredBasesShareFieldsAndOperations) {
    TypeRegistry r;
    RegisterCoreTypes(r);
    // Derived names Base as its base before Base is registered, so the link must hold whichever of
    // the two comes first.
    r.Component<Derived>("Test::Derived").Base<Base>().Field("own", &Derived::own);
    r.Component<Base>("Test::Base").Field("shared", &Base::shared).Operation("Ping", &Base::Ping);
    const TypeInfo* d = r.Find<Derived>();
    ASSERT_EQ(d->base(), r.Find<Base>());
    // Base was registered without naming a base, yet it still hangs below Component, which
    // RegisterCoreTypes put in the registry.
    EXPECT_EQ(d->base()->base(), r.Find<Component>());
    std::vector<std::string> fields;
    for (const FieldInfo* f : d->Fields()) fields.push_back(f->name);
    // Inherited fields come before the type's own, although Derived was registered first.
    EXPECT_EQ(fields, (std::vector<std::string>{"shared", "own"}));
    std::vector<std::string> ops;
    for (const OperationInfo* op : d->Operations()) ops.push_back(op->Signature(r));
    // Derived registers no operation itself; both of these are inherited.
    EXPECT_EQ(ops, (std::vector<std::string>{"Ping()", "SetEnabled(bool)"}));
    EXPECT_TRUE(AcceptsType<Base>(*d));
    EXPECT_TRUE(AcceptsType<Component>(*d));
    EXPECT_FALSE(AcceptsType<Derived>(*r.Find<Base>()));
    // Being registered does not mean that a type can be instantiated.
    EXPECT_FALSE(r.Find<Component>()->CanCreate());
}

// Whether a registered type is an X is asked of its C++ type without an
// instance: bases through any path, but not a private base or a stranger.
class Tracked {
public:
    virtual ~Tracked() = default;
};
// Tracked is the second base and no component, so it cannot be reached by following registered
// bases.
class Both : public Base, public Tracked {};
// Private inheritance: code outside the class cannot convert to Tracked, and the registry must
// give the same answer.
class Hidden : public Component, private Tracked {};
TEST(TypeRegistry, AcceptsTypeFollowsTheCppHierarchy) {
    TypeRegistry r;
    RegisterCoreTypes(r);
    // None of these registrations calls Base<>(), so the answers below about Base and Tracked can
    // come only from the C++ types.
    r.Component<Both>("Test::Both");
    r.Component<Hidden>("Test::Hidden");
    r.Component<Base>("Test::Base");
    r.Record<Range>("Test::Range");
    r.Enum<Speed>("Test::Speed", {{"Slow", Speed::Slow}});
    const TypeInfo& both = *r.Find<Both>();
    const TypeInfo& hidden = *r.Find<Hidden>();
    EXPECT_TRUE(AcceptsType<Both>(both));
    EXPECT_TRUE(AcceptsType<Base>(both));
    EXPECT_TRUE(AcceptsType<Tracked>(both));
    EXPECT_TRUE(AcceptsType<Engine::Object>(both));
    EXPECT_TRUE(AcceptsType<Component>(hidden));
    EXPECT_FALSE(AcceptsType<Tracked>(hidden));
    EXPECT_FALSE(AcceptsType<Both>(*r.Find<Base>()));
    EXPECT_FALSE(AcceptsType<Tracked>(*r.Find<Base>()));
    // A record or an enum is a valid thing to ask about; the answer is simply no.
    EXPECT_FALSE(AcceptsType<Component>(*r.Find<Range>()));
    EXPECT_FALSE(AcceptsType<Component>(*r.Find<Speed>()));
}

TEST(TypeRegistry, ProblemsNameUnregisteredRecordAndEnumTypes) {
    TypeRegistry r;
    // Registering a field whose type is unknown succeeds, because that type may still be
    // registered later. Problems() reports it if that has not happened by then, here in the order
    // of the fields.
    r.Component<Derived>("Test::Derived").Field("unlisted", &Derived::unlisted).Field("speed", &Derived::speed);
    const auto problems = r.Problems();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("Test::Derived.unlisted: record type"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("Test::Derived.speed: enum type"), std::string::npos) << problems[1];
}

TEST(TypeRegistry, FieldsReadRecordsListsEnumsAndSettersInOnePass) {
    TypeRegistry r;
    r.Record<Range>("Test::Range").Field("min", &Range::min).Field("max", &Range::max);
    r.Enum<Speed>("Test::Speed", {{"Slow", Speed::Slow}, {"Fast", Speed::Fast}});
    // Flags() lets a JSON list of names be read as one value with their bits joined.
    r.Enum<Lock>("Test::Lock", {{"X", kX}, {"Y", kY}, {"Z", kZ}}).Flags();
    r.Component<Derived>("Test::Derived")
        .Field("lock", &Derived::lock)
        .Field("range", &Derived::range)
        .Field("ranges", &Derived::ranges)
        .Field("speed", &Derived::speed)
        .Property("scale", &Derived::Scale, &Derived::SetScale);
    Derived d;
    // Each entry takes another route: names joined into flags, a record with one member missing, a
    // list with an empty record, an enum given by number, and a value passed to a setter.
    const Json j = Json::parse(R"({"lock": ["X", "Z"], "range": {"max": 4}, "ranges": [{"min": 2}, {}], "speed": 2, "scale": 3})");
    ReadContext ctx(r);
    EXPECT_TRUE(Reading::Fields(j, static_cast<Object*>(&d), *r.Find<Derived>(), ctx));
    EXPECT_FLOAT_EQ(d.range.min, 0);
    // Only max was given, so min keeps its default of 0.
    EXPECT_FLOAT_EQ(d.range.max, 4);
    ASSERT_EQ(d.ranges.size(), 2u);
    EXPECT_FLOAT_EQ(d.ranges[0].min, 2);
    // The empty record still makes an element, with the defaults of Range.
    EXPECT_FLOAT_EQ(d.ranges[1].max, 1);
    EXPECT_EQ(d.speed, Speed::Fast);
    // 3 went through SetScale, which doubles it.
    EXPECT_FLOAT_EQ(d.Scale(), 6);
    EXPECT_EQ(d.lock, kX | kZ);

    // A checking pass writes nothing and reports at the value's path.
    ReadContext check(r, nullptr, false);
    // There is no object to fill, so null is passed for it; the context above was made with
    // writing off. Reading goes on after a fault, so the bad number and the bad enum value are
    // both reported.
    EXPECT_FALSE(Reading::Fields(Json::parse(R"({"ranges": [{"min": "low"}], "speed": 3})"), nullptr,
                                 *r.Find<Derived>(), check));
    ASSERT_EQ(check.errors().size(), 2u);
    EXPECT_EQ(check.errors()[0].path, "/ranges/0/min");
    EXPECT_EQ(check.errors()[0].message, "expected a number, got a string \"low\"");
    EXPECT_EQ(check.errors()[1].path, "/speed");
    EXPECT_EQ(check.errors()[1].message, "expected one of Test::Speed (Slow, Fast), got the integer 3");
}

}  // namespace
