// The text of the built-in manual.
//
// The document build inserts blank lines after lines 0, 25, 30 and 39, a
// heading after lines 13, 52, 61, 110 and 146, and a term label after lines
// 40, 43, 45, 48, 67, 70, 73, 76, 81, 94, 97, 116, 126, 133 and 137. Every
// paragraph therefore ends on the last line of its block, and a block keeps
// its line count when the wording changes. The formulas quoted here are the
// ones the calculators use.

#include "window/HelpText.h"

// 147 lines of the manual's prose, code page 437 bytes, at most 77 characters each (no padding needed; the build pads
// with blanks).
const char* const HelpText[147] = {
    // Title line
    /*   0 */ "MERIDOX.EXE   Information and Help   Copyright (C) the MERIDOX developers",

    // Warranty; the machine the programme was written for
    /*   1 */ "This programme is supplied as it is, without warranty of any kind; check any",
    /*   2 */ "figure that matters by another means. It was written for a PC with a VGA",
    /*   3 */ "colour display of 30 text lines, DOS 4.0 or later on a 486 or better with a",
    /*   4 */ "coprocessor, run full screen. This edition shows the same 80 x 30 screen in",
    /*   5 */ "a window or a terminal, with the same keys and results (meridox --calc prints",
    /*   6 */ "them in a shell), and three keys more: Alt-Enter switches the window to full",
    /*   7 */ "screen and back, Ctrl-Shift-V types the clipboard's text into the window,",
    /*   8 */ "and where a terminal keeps the function keys, Ctrl-F followed by 1 to 9, 0,",
    /*   9 */ "- or = gives F1 to F12.",

    // Colour keys
    /*  10 */ "Colours: in the main menu F9 and F10 step the background colour up and down,",
    /*  11 */ "and F11 and F12 step the menu colour up and down. Two numbers from 0 to 15",
    /*  12 */ "on the command line choose both colours at start, background first, as in",
    /*  13 */ "MERIDOX 5 3. The colours can be changed only while the main menu is shown.",

    // What the programme does; menu and window keys
    /*  14 */ "MERIDOX converts between decibels and the quantities they stand for. In the",
    /*  15 */ "main menu choose one of the twelve calculators with the arrow keys and Enter,",
    /*  16 */ "or with its key, 1 to 9 or A to C (either case). A window opens below the",
    /*  17 */ "menu with three fields, each showing its limits, its name and its value.",
    /*  18 */ "Type over the value, or edit it with Home, End, Left, Right, Backspace and",
    /*  19 */ "Del; Ins switches between overwrite mode (underscore cursor) and insert mode",
    /*  20 */ "(block cursor). Enter, or Up or Down to move to another field, recalculates",
    /*  21 */ "the other fields. Esc returns to the menu, F1 shows this help, Alt-X ends the",
    /*  22 */ "programme; Ctrl-C or Ctrl-Ins copies the results (in the menu the screen) to",
    /*  23 */ "the clipboard. Every digit typed is read, not only those the display shows.",
    /*  24 */ "An entry invalid or outside the limits shows  Error!, beeps and is undone.",
    /*  25 */ "F12 toggles the beep on and off; the # symbol indicates beep status.",

    // Unit letters
    /*  26 */ "Units (menu choices 3 to 5): type the unit straight after the value, with the",
    /*  27 */ "prefix letter directly before V or W: pV pW 1E-12, nV nW 1E-9, \xE6V \xE6W 1E-6,",
    /*  28 */ "mV mW 1E-3, kV kW 1E3 and MV MW 1E6; a plain V or W multiplies by one, and",
    /*  29 */ "a prefix letter counts only directly before V or W. M (mega) and m (milli)",
    /*  30 */ "differ by case; U or u types \xE6. For example 5kW enters 5000 watts.",

    // Limits, E notation and commas
    /*  31 */ "The two numbers at the left of each field are the lowest and the highest",
    /*  32 */ "value it accepts. Very large and very small numbers are written in E",
    /*  33 */ "notation: 1E-15 means 1 x 10 to the power -15, and 2.5E6 means 2,500,000.",
    /*  34 */ "E may be typed only in fields whose limits are written with it. Long numbers",
    /*  35 */ "are shown with commas between groups of three digits. Commas may be typed",
    /*  36 */ "too, as in 1,000, but only for grouping: a comma is never a decimal point,",
    /*  37 */ "so 1,5 reads as 15. An entry typed with commas is redrawn in the programme's",
    /*  38 */ "own format. In the path loss, dish and Yagi calculators the lower limit of",
    /*  39 */ "the second field, and for the Yagi its upper limit too, follow the frequency.",

    // Section title
    /*  40 */ "Units and terms used in the programme.",

    // Decibel
    /*  41 */ "The decibel (dB) expresses a ratio on a logarithmic scale. For a voltage",
    /*  42 */ "ratio dB = 20 log10(ratio), for a power ratio dB = 10 log10(ratio). Doubling",
    /*  43 */ "a voltage adds 6.02 dB, doubling a power adds 3.01 dB.",

    // Neper
    /*  44 */ "The neper is the natural logarithm of a voltage ratio: nepers = ln(ratio),",
    /*  45 */ "or ln(ratio) / 2 for a power ratio. 1 neper = 8.686 dB.",

    // Return loss
    /*  46 */ "Return loss is the ratio, in dB, of the power sent towards a load to the",
    /*  47 */ "power it reflects: return loss = -20 log10(rho). The better the match, the",
    /*  48 */ "higher the return loss; a VSWR of 2:1 gives 9.54 dB.",

    // VSWR
    /*  49 */ "VSWR, the voltage standing wave ratio, is the ratio of the highest to the",
    /*  50 */ "lowest voltage along a line that feeds a mismatched load. It is 1:1 for a",
    /*  51 */ "perfect match and grows without limit as the mismatch gets worse:",
    /*  52 */ "VSWR = (1 + rho) / (1 - rho).",

    // Mismatch loss
    /*  53 */ "When a load is not matched to its line, part of the power is reflected and",
    /*  54 */ "the load takes only the rest. The mismatch loss is the ratio, in dB, of the",
    /*  55 */ "power a matched load would take to the power that this load takes:",
    /*  56 */ "   mismatch loss = -10 log10(1 - rho^2) dB",
    /*  57 */ "It is small for modest mismatches: 0.18 dB at a VSWR of 1.5:1 and 0.51 dB at",
    /*  58 */ "2:1, but 1.94 dB at 4:1. Calculator 6 works from the load VSWR, from rho or",
    /*  59 */ "from the return loss, and shows the mismatch loss on its last line. Its",
    /*  60 */ "figures are for a lossless line; calculator 7 shows how line loss and a",
    /*  61 */ "mismatch act together.",

    // Extra loss due to VSWR
    /*  62 */ "A line with a matched loss of A dB loses more when its load is mismatched,",
    /*  63 */ "because the reflected power is attenuated again on its way back. With",
    /*  64 */ "a = 10^(A/10) the total loss is 10 log10((a^2 - rho^2) / ((1 - rho^2) a))",
    /*  65 */ "dB, rho being that of the load. The VSWR seen at the line input follows from",
    /*  66 */ "rho/a: (1 + rho/a) / (1 - rho/a). For example 2 dB of line loss and a 2:1",
    /*  67 */ "load give a total of 2.315 dB and a VSWR of 1.533:1 at the input.",

    // Rho
    /*  68 */ "Rho is the magnitude of the reflection coefficient: the ratio of reflected",
    /*  69 */ "to incident voltage at the load. It is 0 for a perfect match and nearly 1",
    /*  70 */ "for a short or an open circuit: rho = (VSWR - 1) / (VSWR + 1).",

    // dBm and dBW
    /*  71 */ "dBm is a power level in dB above one milliwatt: dBm = 10 log10(P / 1 mW), so",
    /*  72 */ "1 mW is 0 dBm and 1 W is +30 dBm. dBW is the level above one watt, dBm - 30.",
    /*  73 */ "A voltage V across an impedance Z gives the power P = V^2 / Z.",

    // dB mV
    /*  74 */ "dB mV is a voltage level in dB above one millivolt, 20 log10(V / 1 mV), as",
    /*  75 */ "used in 75 ohm television and cable distribution. In 75 ohms",
    /*  76 */ "dB mV = dBm + 48.75, so 0 dBm is 48.75 dB mV, a voltage of 273.9 mV.",

    // Zo
    /*  77 */ "Zo is the characteristic impedance of a transmission line, set by its",
    /*  78 */ "construction: 50 or 75 ohms for most coaxial cables and 300 to 600 ohms for",
    /*  79 */ "open wire line. A line ended in its own Zo carries no reflected wave, and",
    /*  80 */ "its input then shows Zo at any length. Calculator 4 gives the power of a",
    /*  81 */ "voltage across any impedance from 0.001 ohm to 100,000 ohms.",

    // Noise factor, thermal and antenna noise
    /*  82 */ "The noise factor F of an amplifier or a receiver is the signal to noise",
    /*  83 */ "ratio at its input divided by that at its output, with the source at the",
    /*  84 */ "standard temperature of 290 K. A perfect, noiseless stage has F = 1.",
    /*  85 */ "Every resistance produces thermal noise of power kTB watts, where k is",
    /*  86 */ "1.38E-23 joules per kelvin, T is the temperature in kelvins and B is the",
    /*  87 */ "bandwidth in Hz. At 290 K this is -174 dBm in each hertz of bandwidth, or",
    /*  88 */ "-144 dBm in 1 kHz. An antenna delivers noise as though it were a resistance",
    /*  89 */ "at its antenna noise temperature, which depends on what it sees: a few tens",
    /*  90 */ "of kelvins for a microwave dish aimed at cold sky, about 290 K when it looks",
    /*  91 */ "at warm ground, and many thousands of kelvins on the HF bands, where",
    /*  92 */ "atmospheric and man-made noise dominate. Once the antenna noise is well",
    /*  93 */ "above the receiver's own noise, a lower receiver noise figure brings little",
    /*  94 */ "improvement.",

    // Noise figure
    /*  95 */ "The noise figure NF is the noise factor in dB: NF = 10 log10(F), and",
    /*  96 */ "F = 10^(NF/10). 1 dB is a noise factor of 1.259; at 3 dB, a factor of 2,",
    /*  97 */ "the stage adds as much noise as a 290 K source supplies.",

    // Noise temperature
    /*  98 */ "The noise of a stage can also be stated as its noise temperature: the",
    /*  99 */ "temperature of a resistance at its input that would give the same added",
    /* 100 */ "noise. T = (F - 1) x 290 K, and F = 1 + T / 290, so 1 dB is 75.09 K and",
    /* 101 */ "3 dB is about 290 K. Kelvins suit low noise work, where figures in dB crowd",
    /* 102 */ "together: 0.5 dB is 35.4 K, 0.3 dB is 20.7 K. Noise temperatures add. The",
    /* 103 */ "system temperature is the antenna temperature plus the receiver's, and the",
    /* 104 */ "receiver's is that of its first stage plus that of each later stage divided",
    /* 105 */ "by the total power gain of the stages before it:",
    /* 106 */ "   T = T1 + T2 / G1 + T3 / (G1 x G2) + ...",
    /* 107 */ "with the gains G as power ratios. So a first stage with a good gain and a",
    /* 108 */ "low noise temperature sets the noise of the whole receiver, and the later",
    /* 109 */ "stages matter little. A lossy cable before the first stage adds its loss",
    /* 110 */ "straight to the noise figure.",

    // Cascaded noise figures
    /* 111 */ "For two stages in cascade the total noise factor is",
    /* 112 */ "   F = F1 + (F2 - 1) / G1",
    /* 113 */ "where F1 and F2 are the noise factors of the stages and G1 is the power gain",
    /* 114 */ "of the first stage as a ratio. Calculator 9 takes both noise figures and the",
    /* 115 */ "gain in dB and shows the total noise figure in dB: a 1 dB stage with 20 dB",
    /* 116 */ "of gain, followed by a 10 dB stage, gives 1.300 dB in all.",

    // Path loss
    /* 117 */ "Path loss is the loss between two isotropic antennas (gain 0 dBi) in free",
    /* 118 */ "space, with a clear line of sight and no reflections:",
    /* 119 */ "   loss = 32.44 + 20 log10(f in MHz) + 20 log10(d in km) dB",
    /* 120 */ "It rises by 6 dB each time the distance or the frequency is doubled; 10 km",
    /* 121 */ "at 100 MHz gives 92.44 dB. The received level in dBm is the transmitter",
    /* 122 */ "power in dBm plus the gains of both antennas in dBi, less the path loss.",
    /* 123 */ "Paths near the ground, through buildings or beyond the horizon lose more.",
    /* 124 */ "The shortest distance accepted is two wavelengths, since the formula does",
    /* 125 */ "not hold close to the antennas. Here and below the wavelength in metres is",
    /* 126 */ "300 / f in MHz.",

    // Yagi gain
    /* 127 */ "The gain of a well designed Yagi depends mainly on the length of its boom in",
    /* 128 */ "wavelengths. The programme uses the approximation",
    /* 129 */ "   gain dBi = 3.7 x (ln(boom / wavelength + 0.15) + 2.66) + 1.23",
    /* 130 */ "which gives 11.46 dBi for a 2 m boom at 144 MHz. The boom may be from a",
    /* 131 */ "quarter wavelength up to 25 wavelengths long, and not more than 100 m.",
    /* 132 */ "Treat the result as a guide: a real antenna may differ by a dB or so,",
    /* 133 */ "depending on its design and construction.",

    // Dish gain
    /* 134 */ "A parabolic dish of radius r (half its diameter D) has a gain taken as",
    /* 135 */ "10 log10(7 x pi x r^2 / wavelength^2) dBi, an efficiency of 7 / (4 x pi) or",
    /* 136 */ "55.7%, and a beamwidth of about 70 x wavelength / D degrees: 40.11 dBi and",
    /* 137 */ "1.620 degrees for a 10 m dish at 1296 MHz. D must be 3 wavelengths or more.",

    // Writing the help file; distribution and use
    /* 138 */ "Press W while these pages are shown to write them to the file MERIDOX.DOC",
    /* 139 */ "in the current directory, replacing any earlier file of that name.",
    /* 140 */ "MERIDOX is free software: you may copy it, share it and change it under the",
    /* 141 */ "terms of the GNU General Public License, version 2 or (at your option) any",
    /* 142 */ "later version. It comes with NO WARRANTY, to the extent permitted by law.",
    /* 143 */ "The full text of the licence is in the file LICENSE that comes with the",
    /* 144 */ "source. If you pass the programme on, changed or not, the licence asks you",
    /* 145 */ "to pass on the same freedoms, together with the source and the licence.",
    /* 146 */ "Enjoy the programme, and good luck on the bands.",
};

// 5 headings, texts of at most 22 characters
const char* const HelpHeading[5] = {"Programme description", "Mismatch loss", "Extra loss due to VSWR",
                                    "Cascaded noise figures", "T.W.K. 10th Nov  2010"};

// 15 term labels, at most 12 characters
const char* const HelpTermLabel[15] = {"Decibel", "Neper",     "Return loss", "VSWR",         "Rho",
                                       "dBm",     "dBm mV",    "Zo",          "Noise factor", "Noise figure",
                                       "Kelvins", "Path loss", "Yagi gain",   "Dish gain",    "Distribution"};
