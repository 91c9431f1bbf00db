// Shell list, ballistics and hits on the cube, without drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "shot.h"

namespace {

Shot makeShot(Vector position, Vector velocity) {
    // Zero-initialised, so id, angle and next start at zero or null.
    Shot shot = {};
    shot.position = position;
    shot.velocity = velocity;
    return shot;
}

// A resting cube of the start size and mass, centred on the origin.
Cube restingCube() {
    Cube cube = {};
    // Size and targetSize start equal, so any change to targetSize comes from hits.
    cube.size = 100.0f;
    cube.targetSize = 100.0f;
    cube.mass = 1000000.0f;
    cube.orientation = {1.0f, 0.0f, 0.0f, 0.0f};
    return cube;
}

std::vector<int> ids(const ShotList* list) {
    std::vector<int> out;
    // Walks from the head along next, so the result shows list order.
    for (const Shot* s = list->head; s; s = s->next) out.push_back(s->id);
    return out;
}

class ShotListTest : public ::testing::Test {
protected:
    // A zero-filled list is empty, and its nextId starts at 0.
    void SetUp() override { list = (ShotList*)calloc(1, sizeof(ShotList)); }
    // destroyShotList must return 1 and free the list, so no test frees it itself.
    void TearDown() override { EXPECT_EQ(1, destroyShotList(list)); }
    void addShots(int n) {
        // An ASSERT failure here only leaves this helper, not the test.
        for (int i = 0; i < n; i++) ASSERT_EQ(1, addShot(list, makeShot({(float)i, 0, 0}, {0, 0, 0})));
    }
    ShotList* list = nullptr;
};

}  // namespace

TEST_F(ShotListTest, FirstShotGetsIdZeroAndBecomesHead) {
    Shot shot = makeShot({1, 2, 3}, {4, 5, 6});
    // The id 77 is overwritten by the list's own counter. Position, velocity and angle are copied
    // as given.
    shot.id = 77;
    shot.angle = 45;
    ASSERT_EQ(1, addShot(list, shot));
    ASSERT_NE(nullptr, list->head);
    EXPECT_EQ(0, list->head->id);
    EXPECT_EQ(nullptr, list->head->next);
    EXPECT_EQ(1, list->nextId);
    EXPECT_FLOAT_EQ(2.0f, list->head->position.y);
    EXPECT_FLOAT_EQ(6.0f, list->head->velocity.z);
    EXPECT_EQ(45, list->head->angle);
}

TEST_F(ShotListTest, NewestFirstAndIdsNeverReused) {
    addShots(3);
    // Each new shot goes in at the head.
    EXPECT_EQ((std::vector<int>{2, 1, 0}), ids(list));
    Shot first = {};
    // Removal matches by id alone, so the probe needs nothing else set.
    first.id = 2;
    ASSERT_EQ(1, removeShot(list, &first));
    addShots(1);
    // After id 2 is removed the next shot gets 3, because nextId only grows.
    EXPECT_EQ((std::vector<int>{3, 1, 0}), ids(list));
}

// The removals cover the head, a middle shot and the tail.
TEST_F(ShotListTest, RemovalKeepsTheRestInOrder) {
    addShots(5);  // 4 3 2 1 0
    Shot probe = {};
    probe.id = 4;
    EXPECT_EQ(1, removeShot(list, &probe));
    EXPECT_EQ((std::vector<int>{3, 2, 1, 0}), ids(list));
    probe.id = 2;
    EXPECT_EQ(1, removeShot(list, &probe));
    EXPECT_EQ((std::vector<int>{3, 1, 0}), ids(list));
    probe.id = 0;
    EXPECT_EQ(1, removeShot(list, &probe));
    EXPECT_EQ((std::vector<int>{3, 1}), ids(list));
}

TEST_F(ShotListTest, MissingIdReturnsZeroAndChangesNothing) {
    addShots(2);
    Shot probe = {};
    probe.id = 9;
    EXPECT_EQ(0, removeShot(list, &probe));
    EXPECT_EQ((std::vector<int>{1, 0}), ids(list));
    ShotList empty = {};
    // An empty list also gives 0.
    EXPECT_EQ(0, removeShot(&empty, &probe));
}

TEST(ShotFlight, OneStepAppliesGravityThenDoubledHorizontalMotion) {
    ShotList* list = (ShotList*)calloc(1, sizeof(ShotList));
    Cube cube = restingCube();
    cube.position = {0, 5000, 0};
    ASSERT_EQ(1, addShot(list, makeShot({0, 100, 0}, {100, 80, 0})));
    // With a time step of 0.1, the vertical speed falls from 80 to 60, a gravity of 200. y then
    // moves by the new speed: 100 + 60 * 0.1 = 106. x moves twice its plain step, 2 * 100 * 0.1 =
    // 20.
    updateShot(list, &cube, 0.1f, 256, 256, 25);
    ASSERT_NE(nullptr, list->head);
    EXPECT_FLOAT_EQ(60.0f, list->head->velocity.y);
    EXPECT_FLOAT_EQ(20.0f, list->head->position.x);
    EXPECT_FLOAT_EQ(106.0f, list->head->position.y);
    EXPECT_FLOAT_EQ(0.0f, list->head->position.z);
    // The cube sits far above, so the shot does not hit it and targetSize is unchanged.
    EXPECT_FLOAT_EQ(100.0f, cube.targetSize);
    destroyShotList(list);
}

TEST(ShotHit, BoxEdgesAreTestedInWholeUnitsOnEveryAxis) {
    Cube cube = restingCube();
    const float inside = 49.9f;
    const float outside = 50.2f;
    const Vector offsets[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector& o : offsets) {
        Shot near = makeShot({o.x * inside, o.y * inside, o.z * inside}, {0, -10, 0});
        Shot far = makeShot({o.x * outside, o.y * outside, o.z * outside}, {0, -10, 0});
        // A shot 49.9 from the centre of the 100-wide cube hits, while one at 50.2 misses.
        EXPECT_EQ(1, checkShotCollision(&near, &cube)) << o.x << " " << o.y << " " << o.z;
        EXPECT_EQ(0, checkShotCollision(&far, &cube)) << o.x << " " << o.y << " " << o.z;
    }
    Shot lost = makeShot({std::nanf(""), -3e9f, 0}, {0, -10, 0});
    // A shot at NaN or a huge position counts as a miss and does not shrink the target.
    EXPECT_EQ(0, checkShotCollision(&lost, &cube));
    // Only the six near shots shrink the target, by 7.5 each.
    EXPECT_FLOAT_EQ(100.0f - 6 * 7.5f, cube.targetSize);
}

TEST(ShotHit, PushAlongTheFlightAtTheImpactPoint) {
    Cube cube = restingCube();
    Shot shot = makeShot({10, 0, 0}, {0, -30, 40});
    ASSERT_EQ(1, checkShotCollision(&shot, &cube));
    // The flight direction (0, -30, 40) has length 50, so the push is mass times 2750 along (0,
    // -0.6, 0.8).
    const float push = 1000000.0f * 2750.0f;
    EXPECT_FLOAT_EQ(0.0f, cube.force.x);
    EXPECT_FLOAT_EQ(-0.6f * push, cube.force.y);
    EXPECT_FLOAT_EQ(0.8f * push, cube.force.z);
    // Lever (10, 0, 0) across the push gives torque (0, -10 fz, 10 fy).
    EXPECT_FLOAT_EQ(-10.0f * 0.8f * push, cube.torque.y);
    EXPECT_FLOAT_EQ(10.0f * -0.6f * push, cube.torque.z);
}

TEST(ShotHit, TwoHitsInOneStepShrinkTheTargetBy15AndLeaveTheList) {
    ShotList* list = (ShotList*)calloc(1, sizeof(ShotList));
    Cube cube = restingCube();
    ASSERT_EQ(1, addShot(list, makeShot({0, 1000, 0}, {0, 0, 0})));  // stays in flight
    // Both of these shots start inside the cube's half-width of 50.
    ASSERT_EQ(1, addShot(list, makeShot({-20, 10, 0}, {10, 0, 0})));
    ASSERT_EQ(1, addShot(list, makeShot({0, 10, 20}, {0, 0, -10})));
    // With a step of 0.01 the two inner shots stay inside and hit. The shot at height 1000 stays
    // in flight.
    updateShot(list, &cube, 0.01f, 256, 256, 25);
    // 100 - 2 * 7.5 = 85.
    EXPECT_FLOAT_EQ(85.0f, cube.targetSize);
    // Only the shot still in flight, id 0, remains in the list.
    EXPECT_EQ((std::vector<int>{0}), ids(list));
    destroyShotList(list);
}

TEST(ShotListLifetime, DestroyIsSafeOnAZeroFilledRecord) {
    ShotList* list = (ShotList*)calloc(1, sizeof(ShotList));
    // A zero-filled list has no head, so there is nothing to free but the record.
    EXPECT_EQ(1, destroyShotList(list));
}
