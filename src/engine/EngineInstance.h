#pragma once

class TavFlash;

// The engine made while the plug-in loads: the loaded library's initialiser
// calls initEngineInstance once, before its entry point runs. The engine is
// the process's component from then on; nothing here deletes it (the front
// end's wrap-up does).

// Makes the engine and keeps the reference; an empty reference when it could
// not be made.
TavFlash* initEngineInstance();
// The reference kept by initEngineInstance.
TavFlash* engineInstance();
