#pragma once

#include <functional>

namespace EngineTest
{

// A window message of the test's thread that arrives while Install waits for
// the flash run and hands messages on: its handling runs the action on that
// thread, once. On POSIX the message queue's seam stands in for the host's
// queue; on Windows it is a real thread timer, whose procedure the system
// calls from the dispatch of Install's wait.
class HostMessages
{
public:
    HostMessages();
    ~HostMessages();
    HostMessages(const HostMessages&) = delete;
    HostMessages& operator=(const HostMessages&) = delete;

    // The message is posted now; its action runs when Install's wait hands
    // it on.
    void post(std::function<void()> action);
    // Whether the action has run.
    bool handled() const;
};

} // namespace EngineTest
