#pragma once

#include "print/WindowsJob.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// The Windows spooler as a script, for WindowsJob: each look answers the next step, and the job's
// clock reads that step's time.
namespace ScriptedSpooler {

struct Step {
    std::int64_t atMs;
    WinJobLook look;
};

inline Step Job(std::int64_t at, std::uint32_t status, const QString& text = {}) {
    return {at, {WinJobLook::Seen::Job, status, text}};
}
inline Step Not(std::int64_t at, WinJobLook::Seen seen, const QString& text = {}) {
    return {at, {seen, 0, text}};
}

struct Script {
    std::vector<Step> steps;
    size_t next = 0;
    std::int64_t now = 0;
    int cancels = 0;
};

class Calls : public WinSpoolerCalls {
public:
    explicit Calls(Script& script) : script_(script) {}
    // Past its end, a script keeps answering its last step.
    WinJobLook look() override {
        const Step& step = script_.steps.at(std::min(script_.next++, script_.steps.size() - 1));
        script_.now = step.atMs;
        return step.look;
    }
    bool cancel() override {
        ++script_.cancels;
        return true;
    }

private:
    Script& script_;
};

// A job on the printer "Kyocera" that follows `script`, which must outlive it.
inline std::unique_ptr<WindowsJob> Follow(Script& script) {
    return std::make_unique<WindowsJob>(QStringLiteral("Kyocera"), std::make_unique<Calls>(script),
                                        [&script] { return script.now; });
}

} // namespace ScriptedSpooler
