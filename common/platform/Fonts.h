#pragma once
// The fonts the program names, "宋体" and "黑体" (and their Latin names SimSun and SimHei),
// map to the installed CJK sans-serif font WenQuanYi Micro Hei (AR PL UMing where it is
// missing). Called once at program start, before the first window.

void InstallFontSubstitutes();
