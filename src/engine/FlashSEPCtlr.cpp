#include "engine/FlashSEPCtlr.h"

#include "engine/TavFlash.h"

#include "engine/RunThreads.h"

#include "common/FunctionTrace.h"

#include <algorithm>
#include <exception>

FlashSEPCtlr::FlashSEPCtlr(TavFlash& engine) : sys::Thread(sys::Thread::HoldsLibrary), m_engine(engine)
{
    ocFunctionTrace("Tavero-> FlashSEPCtlr::FlashSEPCtlr()");
}

FlashSEPCtlr::~FlashSEPCtlr()
{
    // The run uses this object's engine: it must be over before either goes.
    while (isRunning())
    {
        try
        {
            wait(Device::WaitSliceMs);
        }
        catch (const std::exception&)
        {
            // The run ended; its failure was the waiter's to report.
        }
    }
}

void FlashSEPCtlr::run()
{
    ocFunctionTrace("Tavero-> FlashSEPCtlr::main()");
    try
    {
        m_engine.Tflash();
    }
    catch (...)
    {
        // A run that broke off is an error of the run, never a cancellation;
        // the failure itself goes on to whoever waits for the thread.
        m_engine.m_status = std::max<std::int32_t>(m_engine.m_status, 8);
        throw;
    }
}
