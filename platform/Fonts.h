#pragma once
// The fonts the program names, "宋体" and "黑体" (and their Latin names SimSun and SimHei),
// map to the installed CJK fonts (AR PL UMing, WenQuanYi Micro Hei). Called once at program
// start, before the first window.

void InstallFontSubstitutes();
