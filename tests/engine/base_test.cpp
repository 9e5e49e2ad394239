/*
 * Checks manual reference counting, the autorelease pool, the value containers and the assertion
 * log. Test objects raise a counter from their destructor, so each test can tell exactly when an
 * object dies. The pool is shared by the tests, and a reference handed to it lasts until clear()
 * is called, so every pool test ends its objects' lives before its local counter goes out of
 * scope. The log test empties the captured lines first for the same reason: state outlives a
 * single test.
 */
#include <gtest/gtest.h>

#include "platform/engine/base/Log.h"
#include "platform/engine/base/Ref.h"
#include "platform/engine/base/Value.h"

namespace {

// Counts its own deletions through a borrowed pointer, so the int must outlive the object.
struct Tracked : engine::Ref {
    explicit Tracked(int* deleted) : deleted_(deleted) {}
    ~Tracked() override { ++*deleted_; }
    int* deleted_;
};

TEST(AutoreleasePool, ReleasesOnlyWhenCleared) {
    int deleted = 0;
    // Reference counts: kept goes from 1 to 2 with retain() and back to 1 when the pool clears;
    // dropped goes from 1 to 0 and is deleted there.
    auto* kept = new Tracked(&deleted);
    kept->autorelease();
    kept->retain();
    auto* dropped = new Tracked(&deleted);
    dropped->autorelease();
    EXPECT_EQ(deleted, 0);
    engine::AutoreleasePool::current().clear();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(deleted, 2);
}

TEST(AutoreleasePool, ObjectAutoreleasedWhileClearingWaitsForNextClear) {
    int deleted = 0;
    struct Chain : Tracked {
        using Tracked::Tracked;
        // Runs inside clear(), because the pool held the last reference to the chain. next
        // therefore joins the pool while it is being emptied, and must survive that pass.
        ~Chain() override { next->autorelease(); }
        Tracked* next = nullptr;
    };
    auto* chain = new Chain(&deleted);
    chain->next = new Tracked(&deleted);
    chain->autorelease();
    engine::AutoreleasePool::current().clear();
    EXPECT_EQ(deleted, 1);
    engine::AutoreleasePool::current().clear();
    EXPECT_EQ(deleted, 2);
}

TEST(AutoreleasePool, TwoStepBuildingKeepsOnlyWhatInitialised) {
    struct Built : Tracked {
        Built(int* deleted, bool ok) : Tracked(deleted), ok_(ok) {}
        bool init() { return ok_; }
        bool ok_;
    };
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        int deleted = 0;
        auto* made = new Built(&deleted, ok);
        // With ok false, made is already deleted when this returns, so later lines may use built
        // alone, which is then null.
        Built* built = engine::autoreleaseIfInitialised(made, made->init());
        EXPECT_EQ(built != nullptr, ok);
        EXPECT_EQ(deleted, ok ? 0 : 1);  // a failed init is deleted at once, not left to the pool
        EXPECT_EQ(engine::AutoreleasePool::current().contains(built), ok);
        engine::AutoreleasePool::current().clear();
        EXPECT_EQ(deleted, 1);
    }
}

TEST(Values, ContainersHoldTheirOwnReferences) {
    auto* dict = engine::Dictionary::create();
    dict->retain();
    dict->setObject(engine::String::create("secret"), "customSecret");
    dict->setObject(engine::Number::create(4.5), "n");
    // Setting a key again replaces its value, so count() stays at 2.
    dict->setObject(engine::String::create("replaced"), "customSecret");
    engine::AutoreleasePool::current().clear();
    auto* text = dynamic_cast<engine::String*>(dict->objectForKey("customSecret"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "replaced");
    EXPECT_EQ(dict->count(), 2u);
    EXPECT_EQ(dict->objectForKey("absent"), nullptr);
    dict->release();
}

TEST(Log, AssertionLogsMessageAndPlaceThenCarriesOn) {
    engine::LogCapture::clear();
    bool reached = false;
    ENGINE_ASSERT(1 + 1 == 3, "Wrong particle emitter name");
    reached = true;
    EXPECT_TRUE(reached);
    auto lines = engine::LogCapture::lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Assert failed: Wrong particle emitter name");
    // rfind with position 0 matches at the start alone, which leaves the line number free to
    // change.
    EXPECT_EQ(lines[1].rfind("tests/engine/base_test.cpp function:TestBody line:", 0), 0u) << lines[1];
}

}  // namespace
