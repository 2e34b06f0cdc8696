// What the field editor edits goes through the registry: integers and enums of
// any width, and properties behind a getter and a setter.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderRegistration.h"
#include "engine/viewer/FieldAccess.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Engine;

// Looks the field up by the object's registered type. An unknown type or field throws with the
// field's name, which fails the test at once, so callers can use the reference without a check.
const FieldInfo& FieldOf(const Object& o, const char* name) {
    const TypeInfo* type = TypeRegistry::Global().TypeOf(o);
    const FieldInfo* f = type ? type->FindField(name) : nullptr;
    if (!f) throw std::logic_error(std::string("no field ") + name);
    return *f;
}

TEST(FieldAccessTest, IntegersAndEnumsKeepTheirWidthAndRange) {
    RegisterCoreTypes(TypeRegistry::Global());
    RegisterRenderTypes(TypeRegistry::Global());
    Testing::EngineFixture f;
    SceneObject* o = f.scene().CreateObject("Fx");
    auto* fx = o->AddComponent<ParticleEffect>();
    auto* cam = o->AddComponent<Camera>();
    // Read as a signed 32-bit number this would come out as -294967296, so the check below fails
    // if the reader ignores the field's signedness.
    fx->seed = 4000000000u;  // beyond int32
    fx->maxParticles = -3;
    cam->clearFlags = CameraClearFlags::Depth;

    struct Case {
        Object* owner;
        const char* field;
        // 64 bits hold both the large unsigned seed and the negative count without loss.
        int64_t now, write;
    };
    for (const Case& c : {Case{fx, "seed", 4000000000, 7}, Case{fx, "maxParticles", -3, 250},
                          Case{cam, "clearFlags", 1, 2}}) {
        SCOPED_TRACE(c.field);
        const FieldInfo& field = FieldOf(*c.owner, c.field);
        FieldAccess access(field, *c.owner);
        ASSERT_TRUE(access.ok());
        int64_t v = 0;
        ASSERT_TRUE(ReadInteger(*field.type, access.value(), v));
        EXPECT_EQ(v, c.now);
        EXPECT_TRUE(WriteInteger(*field.type, access.value(), c.write));
        ASSERT_TRUE(ReadInteger(*field.type, access.value(), v));
        EXPECT_EQ(v, c.write);
    }
    // Read through the typed members: the writes reached the objects although Commit was not
    // called, unlike the property in the next test.
    EXPECT_EQ(fx->seed, 7u);
    EXPECT_EQ(fx->maxParticles, 250);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::Nothing);

    // Refused: out of range for the field's width, a number the enum lacks.
    const FieldInfo& seed = FieldOf(*fx, "seed");
    // The temporary access lives until the end of the whole expression, so its value pointer is
    // valid during the write. The -1 must be refused and not wrap round to a large seed.
    EXPECT_FALSE(WriteInteger(*seed.type, FieldAccess(seed, *fx).value(), -1));
    EXPECT_EQ(fx->seed, 7u);
    const FieldInfo& flags = FieldOf(*cam, "clearFlags");
    // 9 would fit the storage; it is refused because no enum value has that number.
    EXPECT_FALSE(WriteInteger(*flags.type, FieldAccess(flags, *cam).value(), 9));
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::Nothing);
}

TEST(FieldAccessTest, PropertiesAreEditedOnACopyAndCommitted) {
    RegisterCoreTypes(TypeRegistry::Global());
    Testing::EngineFixture f;
    Transform* t = f.scene().CreateObject("Box")->transform();
    t->setLocalPosition({1, 2, 3});
    const FieldInfo& position = FieldOf(*t, "position");
    FieldAccess access(position, *t);
    ASSERT_TRUE(access.ok());
    // The pointer is untyped, so the cast must match the field's registered type. For a property
    // it points at a copy filled from the getter, and changing it leaves the transform alone.
    auto* v = static_cast<Vector3*>(access.value());
    EXPECT_EQ(*v, Vector3(1, 2, 3));
    v->y = 5;
    EXPECT_EQ(t->localPosition(), Vector3(1, 2, 3));  // not yet
    // Hands the edited copy to the setter; x and z go back as they were read.
    access.Commit();
    EXPECT_EQ(t->localPosition(), Vector3(1, 5, 3));
}

}  // namespace
