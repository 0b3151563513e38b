#pragma once

// Easing curves chosen by number: the value at elapsed time t (ms) of a
// quantity that starts at b and changes by k over the duration d.
//  0 sine in       1 sine out       2 sine in-out
//  3 quad in       4 quad out       5 quad in-out
//  6 circular in   7 circular out   8 circular in-out
//  9 back in      10 back out      11 back in-out
// 12 elastic in   13 elastic out   14 elastic in-out
// 15 bounce in    16 bounce out    17 bounce in-out
// Any other type gives 0.
float evaluateEasing(int type, float t, float b, float k, float d);
