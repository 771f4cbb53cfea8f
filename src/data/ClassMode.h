#pragma once

#include <cstdint>

enum class TClassMode : std::uint8_t { cm9 = 1, cm11 = 2, cm11_Old = 4 };

constexpr TClassMode cm9 = TClassMode::cm9;
constexpr TClassMode cm11 = TClassMode::cm11;
constexpr TClassMode cm11_Old = TClassMode::cm11_Old;

// The class-mode transitions. The window keeps the mode and the state of the old-blank box;
// these functions only decide.
namespace ClassModes {

// acSetClass: the 9th class goes to the 11th (old blank when the box is ticked), the 11th back.
TClassMode Switched(TClassMode mode, bool oldBlankTicked);

// A click on the old-blank box flips the 11th-class modes and leaves the 9th alone.
TClassMode AfterOldBlankClick(TClassMode mode);

// The mode an imported sheet of class `classNumber` asks for; `current` when the class is
// neither 9 nor 11.
TClassMode ForImportedClass(int classNumber, bool oldBlankTicked, TClassMode current);

// 9 or 11, as the status bar and the class button show it.
int ClassNumberOf(TClassMode mode);

bool Is11(TClassMode mode);

const char* NameOf(TClassMode mode);

} // namespace ClassModes
