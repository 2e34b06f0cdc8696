/*
 * Exercises a delegate type that can wrap a method with its object, a free function or a lambda,
 * and compares what each form does when copied, compared, called, moved from and destroyed. The
 * bound functions leave traces in a log of strings, an int total or a global sum, and the tests
 * read these afterwards to learn which function ran and on which object. Ownership is watched
 * through a weak pointer, and heap use through a counting scope that must be opened after the
 * delegates under test are built.
 */
#include "engine/core/Delegate.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/AllocCounter.h"

namespace {

using Engine::Delegate;
using IntDelegate = Delegate<void(int)>;

struct Recorder {
    std::vector<std::string> calls;
    void OnValue(int v) { calls.push_back("value " + std::to_string(v)); }
    void OnOther(int v) { calls.push_back("other " + std::to_string(v)); }
    void OnNoexcept(int v) noexcept { calls.push_back("noexcept " + std::to_string(v)); }
    int Peek(int v) const { return v + static_cast<int>(calls.size()); }
    void Overloaded(int v) { calls.push_back("int " + std::to_string(v)); }
    void Overloaded(const std::string& s) { calls.push_back("string " + s); }
    // Adds to an int instead of the string log, so that the target itself allocates nothing where
    // allocations are counted.
    void Accumulate(int v) { total += v; }
    int total = 0;
};

// Second base puts the Recorder subobject at a different address than the whole.
struct Padding {
    virtual ~Padding() = default;
    int pad = 0;
};
struct DerivedRecorder : Padding, Recorder {};

int gFreeSum = 0;
void FreeA(int v) { gFreeSum += v; }
void FreeB(int v) { gFreeSum -= v; }

TEST(DelegateTest, EqualWhenSameFunctionOnSameTarget) {
    Recorder a, b;
    DerivedRecorder derived;
    const auto lambda = [&a](int v) { a.OnValue(v); };
    // Copies of this delegate equal it, but wrapping the same closure a second time does not:
    // closures have no comparison, so equality can't look at what they capture.
    const IntDelegate fromLambda(lambda);
    const IntDelegate lambdaCopy = fromLambda;
    // Captured by value, this makes the closure at least 64 bytes, the large case that is put on
    // the heap.
    const std::array<char, 64> big{};
    const IntDelegate heapLambda([big, &a](int v) { a.OnValue(v + big[0]); });
    const IntDelegate heapCopy = heapLambda;
    const Recorder* constA = &a;

    struct Case {
        const char* name;
        IntDelegate lhs, rhs;
        bool equal;
    };
    const Case cases[] = {
        {"same object and method", {&a, &Recorder::OnValue}, {&a, &Recorder::OnValue}, true},
        {"Bind equals constructor", IntDelegate::Bind<&Recorder::OnValue>(&a), {&a, &Recorder::OnValue}, true},
        {"noexcept method, Bind and constructor", IntDelegate::Bind<&Recorder::OnNoexcept>(&a),
         {&a, &Recorder::OnNoexcept}, true},
        {"derived pointer equals base pointer", {&derived, &Recorder::OnValue},
         {static_cast<Recorder*>(&derived), &Recorder::OnValue}, true},
        {"other object", {&a, &Recorder::OnValue}, {&b, &Recorder::OnValue}, false},
        {"other method", {&a, &Recorder::OnValue}, {&a, &Recorder::OnOther}, false},
        {"free function", {&FreeA}, {&FreeA}, true},
        {"free Bind equals constructor", IntDelegate::Bind<&FreeA>(), {&FreeA}, true},
        {"other free function", {&FreeA}, {&FreeB}, false},
        {"lambda copy", fromLambda, lambdaCopy, true},
        {"same closure wrapped twice", fromLambda, IntDelegate(lambda), false},
        {"heap lambda copy", heapLambda, heapCopy, true},
        {"empty", {}, {}, true},
        {"empty against member", {}, {&a, &Recorder::OnValue}, false},
    };
    // The name is printed on failure, since all rows share this one check.
    for (const Case& c : cases) EXPECT_EQ(c.lhs == c.rhs, c.equal) << c.name;

    using PeekDelegate = Delegate<int(int)>;
    EXPECT_EQ(PeekDelegate(constA, &Recorder::Peek), PeekDelegate(&a, &Recorder::Peek)) << "const object";
}

TEST(DelegateTest, CallsTheBoundFunction) {
    Recorder r;
    IntDelegate(&r, &Recorder::OnValue)(1);
    IntDelegate::Bind<&Recorder::OnOther>(&r)(2);
    // The method is overloaded, so its address alone is ambiguous; the delegate's signature picks
    // the int version here and the string version on the next line.
    IntDelegate(&r, &Recorder::Overloaded)(3);
    Delegate<void(const std::string&)>(&r, &Recorder::Overloaded)("x");
    EXPECT_EQ(r.calls, (std::vector<std::string>{"value 1", "other 2", "int 3", "string x"}));

    DerivedRecorder derived;
    // The object pointer has to be moved to the Recorder base before the call, or the method would
    // take Padding's bytes for its log.
    IntDelegate(&derived, &Recorder::OnValue)(4);
    EXPECT_EQ(derived.calls, std::vector<std::string>{"value 4"});

    const Recorder* constR = &r;
    // Peek adds the log size to its argument: four calls are recorded by now, so 10 + 4 = 14.
    EXPECT_EQ((Delegate<int(int)>(constR, &Recorder::Peek)(10)), 14);
    EXPECT_EQ((Delegate<int(int)>([](int v) { return v * 2; })(21)), 42);

    // Other tests change this global too, so it is reset first; then +5 and -2 leave 3.
    gFreeSum = 0;
    // Braces matter: with parentheses the statement would declare a reference named FreeA instead
    // of calling a temporary delegate.
    IntDelegate{&FreeA}(5);
    IntDelegate::Bind<&FreeB>()(2);
    EXPECT_EQ(gFreeSum, 3);
}

TEST(DelegateTest, TargetIsTheObjectOrNull) {
    Recorder r;
    DerivedRecorder derived;
    EXPECT_EQ(IntDelegate(&r, &Recorder::OnValue).Target(), &r);
    EXPECT_EQ(IntDelegate(&derived, &Recorder::OnValue).Target(), static_cast<Recorder*>(&derived));
    EXPECT_EQ(IntDelegate(&FreeA).Target(), nullptr);
    // A lambda delegate is not empty, yet has no target object to report, so null here doesn't
    // mean that nothing is bound.
    EXPECT_EQ(IntDelegate([](int) {}).Target(), nullptr);
}

TEST(DelegateTest, EmptyDelegateIsFalseAndThrowsWhenCalled) {
    Recorder* nobody = nullptr;
    void (*noFunction)(int) = nullptr;
    // A null object makes the delegate empty even though the method is valid, so the failure is a
    // defined exception and not a call through null.
    for (const IntDelegate& d : {IntDelegate(), IntDelegate(nobody, &Recorder::OnValue), IntDelegate(noFunction)}) {
        EXPECT_FALSE(d);
        EXPECT_THROW(d(1), std::bad_function_call);
    }
    EXPECT_TRUE(IntDelegate(&FreeA));

    IntDelegate moved(&FreeA);
    IntDelegate to(std::move(moved));
    EXPECT_FALSE(moved);  // a moved-from delegate is empty
    EXPECT_TRUE(to);
}

TEST(DelegateTest, SharedFunctionObjectLivesAsLongAsItsLastCopy) {
    auto token = std::make_shared<int>(7);
    std::weak_ptr<int> watch = token;
    int seen = 0;
    {
        IntDelegate copy;
        {
            // The token is moved in, which leaves the closure as its sole owner; the weak pointer
            // then tells exactly when the closure dies.
            IntDelegate original([token = std::move(token), &seen](int v) { seen = *token + v; });
            copy = original;
        }
        // The original is gone by now, so this call works only if the copy keeps the closure
        // alive: 7 + 1 = 8.
        copy(1);
        EXPECT_EQ(seen, 8);
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
}

TEST(DelegateTest, CopyAndCallDoNotAllocate) {
    Recorder r;
    const IntDelegate member(&r, &Recorder::Accumulate);
    const IntDelegate free(&FreeA);
    const IntDelegate small([&r](int v) { r.Accumulate(v); });
    const std::array<char, 64> big{};
    const IntDelegate shared([big](int v) { gFreeSum += big[0] + v; });

    // Opened after the four sources are built, so only the copies and calls below are counted.
    Engine::Testing::AllocScope scope;
    IntDelegate a = member, b = free, c = small, d = shared;
    a(1);
    b(1);
    c(1);
    d(1);
    EXPECT_EQ(scope.Count(), 0u);
    // Only the member and the small lambda add to this total, 1 each; the other two go to the
    // global sum.
    EXPECT_EQ(r.total, 2);

    Engine::Testing::AllocScope construction;
    IntDelegate another([big](int v) { gFreeSum += big[1] + v; });
    EXPECT_EQ(construction.Count(), 1u) << "a large function object is allocated once";
}

}  // namespace
