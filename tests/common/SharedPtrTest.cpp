/*
 * Checks Common::shared_ptr and Common::self_ptr. Copies of a shared_ptr share one count, and the
 * last owner deletes the object as the type it was created with. Even an empty pointer holds a
 * count of 1, and the count must stay exact when copies are made on several threads. A self_ptr is
 * a member of the object and hands out shared_ptrs through share() without owning anything itself.
 * The last of those shared owners deletes the object, and an object that is never shared frees its
 * count when it goes.
 */
#include "common/SharedPtr.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{

struct Tracked
{
    explicit Tracked(int& deaths) : m_deaths(deaths) {}
    // Every deletion bumps the shared counter, so tests count deletions through deaths.
    virtual ~Tracked() { ++m_deaths; }
    int& m_deaths;
};

// Not polymorphic: deleting it through a base pointer would be wrong.
struct Plain
{
    int value = 0;
};
struct WithTracker : Plain
{
    explicit WithTracker(int& deaths) : tracker(deaths) {}
    // deaths rises only if WithTracker's destructor runs, which shows the object was deleted as
    // WithTracker and not as Plain.
    Tracked tracker;
};

TEST(SharedPtr, CopiesShareTheCountAndTheLastOwnerDeletes)
{
    int deaths = 0;
    {
        Common::shared_ptr<Tracked> first(new Tracked(deaths));
        EXPECT_EQ(first.use_count(), 1);
        {
            Common::shared_ptr<Tracked> copy(first);
            EXPECT_EQ(first.use_count(), 2);
            EXPECT_EQ(copy.get(), first.get());
        }
        EXPECT_EQ(first.use_count(), 1);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(SharedPtr, EmptyPointerOwnsACountAndDeletesNothing)
{
    Common::shared_ptr<Tracked> empty;
    EXPECT_FALSE(empty);
    // An empty pointer has a count of its own: 1, and copying it raises the count to 2.
    EXPECT_EQ(empty.use_count(), 1);
    EXPECT_TRUE(empty == nullptr);
    Common::shared_ptr<Tracked> copy(empty);
    EXPECT_EQ(empty.use_count(), 2);
}

TEST(SharedPtr, AssignmentReleasesTheOldObject)
{
    int deaths = 0;
    Common::shared_ptr<Tracked> a(new Tracked(deaths));
    Common::shared_ptr<Tracked> b(new Tracked(deaths));
    Common::shared_ptr<Tracked> alias(a);

    alias = a; // already sharing: nothing changes
    EXPECT_EQ(a.use_count(), 2);
    a = a;
    EXPECT_EQ(a.use_count(), 2);

    // b was the only owner of its object, so this assignment deletes it; a's count becomes 3: a,
    // alias and b.
    b = a;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(a.use_count(), 3);
    EXPECT_EQ(b, a);
}

TEST(SharedPtr, AssignmentFromAnObjectOwnedByTheOldObject)
{
    struct Node
    {
        Common::shared_ptr<Node> next;
    };
    Common::shared_ptr<Node> head(new Node);
    head->next = Common::shared_ptr<Node>(new Node);
    // The new value lives inside the object this assignment releases.
    head = head->next;
    EXPECT_TRUE(head);
    // Count 1 shows head now owns the former next as its only owner, even though the old node that
    // held it was released by this assignment.
    EXPECT_EQ(head.use_count(), 1);
}

TEST(SharedPtr, SwapKeepsCounts)
{
    Common::shared_ptr<int> a(new int(1));
    Common::shared_ptr<int> b(new int(2));
    Common::shared_ptr<int> extra(b);
    a.swap(b);
    EXPECT_EQ(*a, 2);
    EXPECT_EQ(*b, 1);
    // Counts travel with the pointers: a now shares b's old count of 2 with extra, and b holds a's
    // old count of 1.
    EXPECT_EQ(a.use_count(), 2);
    EXPECT_EQ(b.use_count(), 1);
}

TEST(SharedPtr, ObjectIsDeletedAsTheTypeItWasCreatedWith)
{
    int deaths = 0;
    {
        Common::shared_ptr<WithTracker> derived(new WithTracker(deaths));
        Common::shared_ptr<Plain> base(derived);
        // Dropping derived leaves base as sole owner, so the deletion waits for base at the end of
        // the scope.
        derived = Common::shared_ptr<WithTracker>();
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(base.use_count(), 1);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(SharedPtr, CountsSurviveCopiesOnSeveralThreads)
{
    int deaths = 0;
    {
        Common::shared_ptr<Tracked> shared(new Tracked(deaths));
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
        {
            // Each thread holds its own captured copy, and 4 × 10000 copy-and-assign rounds race
            // on the count, which must come back to 1 after the joins.
            threads.emplace_back(
                [shared]
                {
                    for (int i = 0; i < 10000; ++i)
                    {
                        Common::shared_ptr<Tracked> copy(shared);
                        Common::shared_ptr<Tracked> other;
                        other = copy;
                    }
                });
        }
        for (std::thread& thread : threads)
        {
            thread.join();
        }
        EXPECT_EQ(shared.use_count(), 1);
    }
    EXPECT_EQ(deaths, 1);
}

// Owned only by the shared pointers it hands out of its self_ptr.
struct SelfOwned : Tracked
{
    explicit SelfOwned(int& deaths) : Tracked(deaths) {}
    Common::self_ptr<Tracked> self{this};
};

TEST(SelfPtr, TheLastSharedOwnerDeletesTheObjectAndTheSelfPointerOwnsNothing)
{
    int deaths = 0;
    auto* object = new SelfOwned(deaths);
    // Before any share() the self pointer reports 0: it owns nothing.
    EXPECT_EQ(object->self.use_count(), 0);
    {
        Common::shared_ptr<Tracked> first = object->self.share();
        Common::shared_ptr<Tracked> second = object->self.share();
        EXPECT_EQ(first.get(), object);
        EXPECT_EQ(first.use_count(), 2);
        Common::shared_ptr<Tracked> copy(second);
        // Three shared owners; the self pointer itself is not among them.
        EXPECT_EQ(object->self.use_count(), 3);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(SelfPtr, AnObjectNobodySharesFreesItsCountWhenItGoes)
{
    int deaths = 0;
    // One heap object and one stack object, both never shared: each counts one death and leaves no
    // count behind.
    delete new SelfOwned(deaths);
    {
        SelfOwned onStack(deaths);
    }
    EXPECT_EQ(deaths, 2) << "and the leak check finds no count left behind";
}

TEST(SelfPtr, OwnersThatOutliveTheObjectDeleteNothing)
{
    int deaths = 0;
    Common::shared_ptr<Tracked> owner;
    {
        SelfOwned onStack(deaths);
        owner = onStack.self.share();
    }
    EXPECT_EQ(deaths, 1);
    // The owner outlived its stack object, so releasing it must delete nothing a second time.
    owner = Common::shared_ptr<Tracked>();
    EXPECT_EQ(deaths, 1);
}

} // namespace
