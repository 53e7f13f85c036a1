#pragma once

// What a bound label punches when its value changes.
enum class PunchMode { Icon = 0, Label = 1, Both = 2, None = 3 };
