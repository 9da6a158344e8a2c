#!/usr/bin/env python3
"""Writes CurveVectors.inc: reference magnitudes (dB) of the filter curve models.

Every value is computed here from the circuit laws directly, with Python's
complex arithmetic in double precision, independently of the C++ models:
the high-pass, low-pass, bell and shelf sections from their transfer
functions H(jw), the passive section by combining the complex impedances of
its components at each frequency (no polynomials). Coefficients and component
values are rounded to single precision where the models compute them in
single precision, so that the remaining differences are those of evaluation.

Run: python3 make_curve_vectors.py > CurveVectors.inc
"""

import bisect
import cmath
import math
import struct


def f32(x):
    """x rounded to the nearest single-precision value."""
    return struct.unpack("f", struct.pack("f", x))[0]


TWO_PI = f32(6.2831855)

PROBE_HZ = [10, 20, 50, 100, 300, 1000, 3000, 5000, 10000, 20000, 40000]


def omega(hz):
    return f32(TWO_PI * f32(hz))


def db(h):
    m = abs(h)
    return -10000.0 if m == 0 else 20.0 * math.log10(m)


# ---------------------------------------------------------------------------
# Switch positions of the high-pass and low-pass sections.

HPF_HZ = [10, 12, 15, 18, 21, 24, 27, 30, 33, 36, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85,
          90, 95, 100, 105, 110, 115, 120, 130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230, 240]
HPF_POT = [1, 118, 200, 260, 315, 337, 362, 378, 393, 406, 417, 429, 438, 447, 454, 460, 464, 469, 472, 475,
           478, 481, 484, 486, 488, 489, 491, 494, 496, 499, 501, 502, 504, 505, 506, 507, 508, 509, 510]
LPF_KHZ = [2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
           23, 25, 27, 28, 30, 31, 33, 35, 36, 37, 38]
LPF_LADDER = [145, 100, 73, 59, 49, 43, 37, 33, 29, 27, 24, 22, 20, 18, 17, 16, 14, 13, 12, 11,
              10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0]


def snap(table, key):
    i = bisect.bisect_left(table, key)
    if i == 0:
        return 0
    if i == len(table):
        return len(table) - 1
    return i - 1 if key - table[i - 1] < table[i] - key else i


def hpf_coefficients(hz, resonant, resonance):
    step = snap(HPF_HZ, round(hz))
    pot = f32(512 - HPF_POT[step])
    steps = (100 - round(resonance)) + (11 - step if step < 11 else 0)
    c = f32(1e-6)
    r1 = f32(f32(pot * 78.125) + 1000)
    r2 = f32(470 + (f32(steps * 156.25) if resonant else f32(pot * 78.125)))
    a1 = f32(2 / f32(r1 * c))
    a0 = f32(1 / f32(f32(f32(r1 * r2) * c) * c))
    return a1, a0


def hpf_db(settings, w):
    hz, resonant, resonance, slope = settings
    a1, a0 = hpf_coefficients(hz, resonant, resonance)
    s = 1j * w
    h = s * s / (s * s + a1 * s + a0)
    return db(h) * (2 if slope else 1)


def lpf_db(settings, w):
    (hz,) = settings
    step = snap(LPF_KHZ, round(f32(hz) / 1000.0))
    c = f32(3.9e-9)
    r = f32(1000 + 95 * LPF_LADDER[step])
    a1 = f32(2 / f32(r * c))
    a0 = f32(1 / f32(f32(f32(r * r) * c) * c))
    s = 1j * w
    return db(a0 / (s * s + a1 * s + a0))


def bell_db(settings, w):
    hz, gain, q = settings
    a = f32(10 ** (gain / 40))
    w0 = f32(TWO_PI * f32(hz))
    b1 = f32(f32(w0 * a) / f32(q))
    a1 = f32(w0 / f32(a * f32(q)))
    w0sq = f32(w0 * w0)
    s = 1j * w
    return db((s * s + b1 * s + w0sq) / (s * s + a1 * s + w0sq))


def lo_shelf_db(settings, w):
    hz, gain = settings
    a = f32(10 ** (gain / 40))
    ra = f32(math.sqrt(a))
    w0 = f32(TWO_PI * f32(hz))
    w0sq = f32(w0 * w0)
    q = f32(0.707)
    b1 = f32(f32(ra * w0) / q)
    b0 = f32(a * w0sq)
    a1 = f32(w0 / f32(q * ra))
    a0 = f32(w0sq / a)
    s = 1j * w
    return db((s * s + b1 * s + b0) / (s * s + a1 * s + a0))


def hi_shelf_db(settings, w):
    hz, gain = settings
    a = f32(10 ** (gain / 40))
    w0 = f32(TWO_PI * f32(hz))
    w0sq = f32(w0 * w0)
    b1 = f32(f32(f32(math.sqrt(a)) * w0) / f32(0.707))
    s = 1j * w
    return db(a * (a * s * s + b1 * s + w0sq) / (s * s + b1 * s + a * w0sq))


# ---------------------------------------------------------------------------
# The passive section: component values from the knob and frequency laws, then
# the network of complex impedances.

def low_pot_taper(v):
    v = f32(v)
    if v <= 79:
        return v
    v2 = f32(v * v)
    v3 = f32(v2 * v)
    v4 = f32(v3 * v)
    v5 = f32(v4 * v)
    return f32(1.8858e-05 * v5 - 0.00841666 * v4 + 1.50421 * v3 - 134.337 * v2 + 5993.2 * v - 106818)


def lo_freq_capacitors(f):
    f = f32(f)
    if f <= 30:
        k = (72.4946, 38.0692, 8.70084, 89.4578, 42.0074, 13.9736)
    else:
        k = (108.519, 64.3284, 5.15148, 112.782, 56.2154, 10.312)
    a1, b1, c1, a2, b2, c2 = (f32(x) for x in k)
    lo_cut_c = f32(f32(f32(10 ** f32(f32(a1 - f) / b1)) + c1) / f32(1e9))
    lo_boost_c = f32(f32(f32(10 ** f32(f32(a2 - f) / b2)) + c2) / f32(1e8))
    return lo_cut_c, lo_boost_c


def hi_boost_parts(f):
    f = f32(f)
    c = f32((10 ** ((12171.630662138487 - f) / 8000) + 0.9894936023826073) / 1e9)
    f2 = f32(f * f)
    if f <= 16000:
        p = (-6.410999999999962e-20 * f ** 5 + 5.172699999999976e-15 * f ** 4 - 1.5720999999999945e-10 * f ** 3
             + 2.22931e-06 * f2 - 0.0148656 * f + 46.625)
    else:
        p = 1.589999999999997e-12 * f ** 3 - 9.865999999999988e-08 * f2 + 0.00162904 * f
    return c, f32(p / 100)


def hi_cut_capacitor(f):
    f = min(max(f32(f), 5000.0), 20000.0)
    return f32((10 ** ((50078.4 - f) / 11519.4) + 2175.58) / 1e11)


def passive_components(settings):
    lo_freq, lo_boost, lo_cut, hb_freq, hb_gain, hb_q, hc_freq, hc_gain = settings
    x_hb = f32(f32(f32(10 * f32(hb_gain)) * f32(198.9)) + 1)
    x_hc = f32(f32(f32(f32(f32(f32(10 * f32(hc_gain)) / 100) * -27) + 27) * 78) + 1)
    lo_cut_c, lo_boost_c = lo_freq_capacitors(lo_freq)
    hb_c, hb_l = hi_boost_parts(hb_freq)
    return {
        "hb_upper": f32(20002 - x_hb), "hb_lower": x_hb, "hb_c": hb_c, "hb_l": hb_l,
        "bw_pot": f32(f32(f32(10 * f32(hb_q)) * f32(130.26)) + 1), "bw_r": 100.0,
        "hc_upper": x_hc, "hc_lower": f32(2108 - x_hc), "hc_r": 150.0, "hc_c": hi_cut_capacitor(hc_freq),
        "lc_pot": f32(f32(low_pot_taper(f32(10 * f32(lo_cut))) * 780) + 1), "lc_c": lo_cut_c, "lc_r": 2000.0,
        "lb_c": lo_boost_c, "lb_pot": f32(f32(low_pot_taper(f32(10 * f32(lo_boost))) * 78) + 1),
        "load": 20000.0,
    }


def series(*z):
    return sum(z)


def parallel(a, b):
    return a * b / (a + b)


def passive_db(settings, w):
    k = passive_components(settings)
    s = 1j * w
    cap = lambda c: 1 / (s * c)

    hi_boost = series(k["hb_upper"], parallel(series(cap(k["hb_c"]), s * k["hb_l"], k["bw_pot"], k["bw_r"]),
                                              k["hb_lower"]))
    hi_cut = series(k["hc_upper"], parallel(k["hc_lower"], series(k["hc_r"], cap(k["hc_c"]))))
    lo_cut = series(parallel(k["lc_pot"], cap(k["lc_c"])), k["lc_r"])
    lo_boost = parallel(cap(k["lb_c"]), k["lb_pot"])

    # The delta of low cut, high cut and load as its equivalent star.
    total = lo_cut + hi_cut + k["load"]
    arm_series = lo_cut * hi_cut / total
    arm_shunt = k["load"] * hi_cut / total

    z_series = hi_boost + arm_series
    z_shunt = lo_boost + arm_shunt
    return db(z_shunt / (z_series + z_shunt) * 12.531507)


# ---------------------------------------------------------------------------

MODELS = {
    "highPass": hpf_db,
    "lowPass": lpf_db,
    "bell": bell_db,
    "loShelf": lo_shelf_db,
    "hiShelf": hi_shelf_db,
    "passive": passive_db,
}

CASES = [
    # high pass: frequency, resonant mode, resonance, slope mode
    ("hpf_10Hz", "highPass", (10, 0, 0, 0)),
    ("hpf_10Hz_24dB", "highPass", (10, 0, 0, 1)),
    ("hpf_60Hz", "highPass", (60, 0, 0, 0)),
    ("hpf_240Hz", "highPass", (240, 0, 0, 0)),
    ("hpf_240Hz_24dB", "highPass", (240, 0, 0, 1)),
    ("hpf_resonance_ignored_when_off", "highPass", (100, 0, 70, 0)),
    ("hpf_30Hz_resonant_0", "highPass", (30, 1, 0, 0)),
    ("hpf_30Hz_resonant_50", "highPass", (30, 1, 50, 0)),
    ("hpf_30Hz_resonant_100", "highPass", (30, 1, 100, 0)),
    ("hpf_120Hz_resonant_40_24dB", "highPass", (120, 1, 40, 1)),
    ("hpf_200Hz_resonant_100", "highPass", (200, 1, 100, 0)),
    # low pass: frequency
    ("lpf_2kHz", "lowPass", (2000,)),
    ("lpf_9kHz", "lowPass", (9000,)),
    ("lpf_20kHz", "lowPass", (20000,)),
    ("lpf_22kHz_tie", "lowPass", (22000,)),
    ("lpf_38kHz", "lowPass", (38000,)),
    # bell: frequency, gain, q
    ("bell_flat", "bell", (1000, 0, 1.6)),
    ("bell_1kHz_plus6", "bell", (1000, 6, 1.6)),
    ("bell_1kHz_minus6", "bell", (1000, -6, 1.6)),
    ("bell_100Hz_plus12_wide", "bell", (100, 12, 0.5)),
    ("bell_5kHz_minus15_narrow", "bell", (5000, -15, 3)),
    ("bell_20kHz_plus10_q10", "bell", (20000, 10, 10)),
    ("bell_40Hz_plus3_q01", "bell", (40, 3, 0.1)),
    # shelves: frequency, gain
    ("loShelf_flat", "loShelf", (100, 0)),
    ("loShelf_100Hz_plus12", "loShelf", (100, 12)),
    ("loShelf_100Hz_minus12", "loShelf", (100, -12)),
    ("loShelf_30Hz_plus6", "loShelf", (30, 6)),
    ("loShelf_500Hz_minus3", "loShelf", (500, -3)),
    ("hiShelf_flat", "hiShelf", (20000, 0)),
    ("hiShelf_20kHz_plus12", "hiShelf", (20000, 12)),
    ("hiShelf_5kHz_minus12", "hiShelf", (5000, -12)),
    ("hiShelf_10kHz_plus6", "hiShelf", (10000, 6)),
    ("hiShelf_3kHz_plus15", "hiShelf", (3000, 15)),
    # passive: lo freq, lo boost, lo cut, hi boost freq, hi boost, bandwidth, hi cut freq, hi cut
    ("passive_flat", "passive", (20, 0, 0, 3000, 0, 0, 5000, 0)),
    ("passive_flat_other_frequencies", "passive", (100, 0, 0, 16000, 0, 0, 20000, 0)),
    ("passive_loBoost10_20Hz", "passive", (20, 10, 0, 3000, 0, 0, 5000, 0)),
    ("passive_loCut10_20Hz", "passive", (20, 0, 10, 3000, 0, 0, 5000, 0)),
    ("passive_loBoost_and_cut_60Hz", "passive", (60, 8.5, 6, 3000, 0, 0, 5000, 0)),
    ("passive_loBoost7_9_30Hz", "passive", (30, 7.9, 8, 3000, 0, 0, 5000, 0)),
    ("passive_loBoost7_9_30_5Hz", "passive", (30.5, 7.9, 8, 3000, 0, 0, 5000, 0)),
    ("passive_hiBoost10_3kHz_sharp", "passive", (20, 0, 0, 3000, 10, 0, 5000, 0)),
    ("passive_hiBoost10_3kHz_broad", "passive", (20, 0, 0, 3000, 10, 10, 5000, 0)),
    ("passive_hiBoost6_10kHz_bw4", "passive", (20, 0, 0, 10000, 6, 4, 5000, 0)),
    ("passive_hiBoost5_16kHz_bw2", "passive", (20, 0, 0, 16000, 5, 2, 5000, 0)),
    ("passive_hiCut10_5kHz", "passive", (20, 0, 0, 3000, 0, 0, 5000, 10)),
    ("passive_hiCut10_20kHz", "passive", (20, 0, 0, 3000, 0, 0, 20000, 10)),
    ("passive_hiCut4_10kHz", "passive", (20, 0, 0, 3000, 0, 0, 10000, 4)),
    ("passive_everything", "passive", (60, 5, 3, 8000, 7, 4, 10000, 6)),
    ("passive_everything_full", "passive", (100, 10, 10, 20000, 10, 10, 20000, 10)),
]


def grid(width, fmin, fmax, indices):
    start, end = math.trunc(fmin), math.trunc(fmax)
    l0 = f32(math.log10(f32(start)))
    l1 = f32(math.log10(f32(end)))
    step = f32(f32(l1 - l0) / width)
    return [(i, f32(TWO_PI * f32(10 ** f32(l0 + f32(i * step))))) for i in indices]


GRIDS = [
    ("default_chart", 1038, 6.0, 50000.0),
    ("thousand_pixels", 1000, 6.0, 50000.0),
    ("truncated_range_ends", 500, 6.5, 50000.9),
    ("one_pixel", 1, 6.0, 50000.0),
]


def cpp_float(x):
    return repr(float(x)) + "f" if abs(x) < 1e30 else repr(float(x))


def main():
    print("// Generated by make_curve_vectors.py from the circuit laws; do not edit.")
    print("// Expected levels in dB at each probe frequency, per model and setting.")
    print()
    print("static constexpr float probeFrequenciesHz[] = { " + ", ".join(str(f) for f in PROBE_HZ) + " };")
    print()
    print("static const CurveCase curveCases[] = {")
    for name, model, settings in CASES:
        levels = [MODELS[model](settings, omega(hz)) for hz in PROBE_HZ]
        print('    { "%s", CurveModel::%s, { %s }, { %s } },'
              % (name, model, ", ".join(cpp_float(s) for s in settings),
                 ", ".join("%.6f" % x for x in levels)))
    print("};")
    print()
    print("static const GridCase gridCases[] = {")
    for name, width, fmin, fmax in GRIDS:
        indices = [0, min(1, width - 1), width // 2, width - 1]
        samples = grid(width, fmin, fmax, indices)
        print('    { "%s", %d, %sf, %sf, %d, %d, { %s } },'
              % (name, width, repr(fmin), repr(fmax), math.trunc(fmin), math.trunc(fmax),
                 ", ".join("{ %d, %.9gf }" % s for s in samples)))
    print("};")


if __name__ == "__main__":
    main()
