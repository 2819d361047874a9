#pragma once
#include <new>
#include <optional>
#include <utility>
#include "services/program_exit.h"

// Runs one stage of a program (start-up, the main sequence, the exit
// procedure) and tells how it ended the program: the ProgramExit it threw,
// outOfMemoryCode for an allocation failure, unexpectedCode for any other
// exception; nothing when the stage returned. No exception gets past it.
template <typename Stage>
std::optional<ProgramExit> EndOf(Stage&& stage, int outOfMemoryCode, int unexpectedCode) {
    try {
        std::forward<Stage>(stage)();
        return std::nullopt;
    } catch (const ProgramExit& exit) {
        return exit;
    } catch (const std::bad_alloc&) {
        return ProgramExit(outOfMemoryCode);
    } catch (...) {
        return ProgramExit(unexpectedCode);
    }
}
