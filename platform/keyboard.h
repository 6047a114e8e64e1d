// One snapshot of 256 keys a frame, by PC set-1 scan code (+128 for E0 keys, 197 Pause).
#pragma once

inline constexpr int KEY_ESCAPE = 1;
inline constexpr int KEY_1 = 2;  // the main-row digits 1..9 are 2..10, 0 is 11
inline constexpr int KEY_0 = 11;
inline constexpr int KEY_BACKSPACE = 14;
inline constexpr int KEY_Q = 16;
inline constexpr int KEY_W = 17;
inline constexpr int KEY_E = 18;
inline constexpr int KEY_R = 19;
inline constexpr int KEY_T = 20;
inline constexpr int KEY_Y = 21;
inline constexpr int KEY_U = 22;
inline constexpr int KEY_I = 23;
inline constexpr int KEY_O = 24;
inline constexpr int KEY_P = 25;
inline constexpr int KEY_RETURN = 28;
inline constexpr int KEY_LEFT_CONTROL = 29;
inline constexpr int KEY_A = 30;
inline constexpr int KEY_S = 31;
inline constexpr int KEY_D = 32;
inline constexpr int KEY_F = 33;
inline constexpr int KEY_G = 34;
inline constexpr int KEY_H = 35;
inline constexpr int KEY_J = 36;
inline constexpr int KEY_K = 37;
inline constexpr int KEY_L = 38;
inline constexpr int KEY_Z = 44;
inline constexpr int KEY_X = 45;
inline constexpr int KEY_C = 46;
inline constexpr int KEY_V = 47;
inline constexpr int KEY_B = 48;
inline constexpr int KEY_N = 49;
inline constexpr int KEY_M = 50;
inline constexpr int KEY_SPACE = 57;
inline constexpr int KEY_PAD7 = 71;
inline constexpr int KEY_PAD8 = 72;
inline constexpr int KEY_PAD9 = 73;
inline constexpr int KEY_PAD4 = 75;
inline constexpr int KEY_PAD5 = 76;
inline constexpr int KEY_PAD6 = 77;
inline constexpr int KEY_PAD1 = 79;
inline constexpr int KEY_PAD2 = 80;
inline constexpr int KEY_PAD3 = 81;
inline constexpr int KEY_PAD0 = 82;
inline constexpr int KEY_PAD_ENTER = 156;
inline constexpr int KEY_RIGHT_CONTROL = 157;
inline constexpr int KEY_PAUSE = 197;
inline constexpr int KEY_UP = 200;
inline constexpr int KEY_LEFT = 203;
inline constexpr int KEY_RIGHT = 205;
inline constexpr int KEY_DOWN = 208;
inline constexpr int KEY_PAGE_DOWN = 209;

// Takes the snapshot; 1 on success, 0 without keyboard focus (every key then reads up).
int ReadKeyboard();
// 128 while the key was down at the last snapshot, else 0.
int IsKeyDown(int key_code);
