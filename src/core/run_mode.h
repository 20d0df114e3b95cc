#pragma once

namespace vesnor {

enum class RunMode { production, uat };

// Process-wide holder of the current run mode; the client sets production before anything else.
class RunModeHolder {
public:
    static void set(RunMode mode) { s_mode = mode; }
    [[nodiscard]] static RunMode mode() { return s_mode; }
    [[nodiscard]] static bool isUat() { return s_mode == RunMode::uat; }

private:
    static inline RunMode s_mode = RunMode::production;
};

} // namespace vesnor
