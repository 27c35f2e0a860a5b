/*
 * Keeps the innermost pass of each thread in a thread-local pointer, and each pass links to the
 * one it hides.
 */
#include "core/AssociationPass.h"

namespace Core
{

namespace
{

thread_local AssociationPass* currentPass = nullptr;

} // namespace

AssociationPass::AssociationPass() : m_outer(currentPass)
{
    if (m_outer != nullptr)
    {
        // A nested pass may change the tree, so the outer pass's cached candidates are dropped.
        m_outer->m_index.clear();
    }
    currentPass = this;
}

AssociationPass::~AssociationPass()
{
    currentPass = m_outer;
}

CandidateIndex* AssociationPass::index()
{
    return currentPass == nullptr ? nullptr : &currentPass->m_index;
}

} // namespace Core
