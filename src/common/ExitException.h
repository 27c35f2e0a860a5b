#pragma once

// Thrown by the body of a sys::Thread to end its run early without failure.
class ExitException
{
};
