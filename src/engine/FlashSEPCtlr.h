#pragma once

#include "common/Thread.h"

class TavFlash;

// The flash run's worker thread: runs the engine's flash of every applicable
// controller. Its owner keeps it until the run has ended; destroying it
// waits for a run still going. The run holds its own reference on the
// library, so that a host that unloads the library while Install waits for
// the run unmaps nothing under it.
class FlashSEPCtlr : public sys::Thread
{
public:
    explicit FlashSEPCtlr(TavFlash& engine);
    ~FlashSEPCtlr() override;

protected:
    void run() override;

private:
    TavFlash& m_engine;
};
