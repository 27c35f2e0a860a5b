#pragma once

#include "core/CandidateIndex.h"

namespace Core
{

// The association pass of a re-enumeration, while it runs on this thread:
// the association searches of the pass share one CandidateIndex, so that the
// candidates below a controller are found by one walk per type instead of
// one walk per search. The tree does not change during the pass; a
// re-enumeration started from within it (which may change the tree) makes
// the outer pass forget what it found, and gives the outer pass back when
// it ends.
class AssociationPass
{
public:
    AssociationPass();
    ~AssociationPass();
    AssociationPass(const AssociationPass&) = delete;
    AssociationPass& operator=(const AssociationPass&) = delete;

    // The index of the pass running on this thread; none outside a pass.
    static CandidateIndex* index();

private:
    AssociationPass* m_outer;
    CandidateIndex m_index;
};

} // namespace Core
