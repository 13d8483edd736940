#pragma once

// The lines of the message table (line n of land/meldungen.txt.<code>) that hold the fixed
// texts of the window and the core. Lines 0..54 are the program's original messages, 55..77 the
// analyses' (analysis/MessageIndex.h); the fixed texts follow from line 78 on. German reads as
// the program always showed it.
namespace zahlora::message {

// The computation run and the candidate pool (status panel 0).
inline constexpr int computationFinished = 78;   // "Tipps wurden neu berechnet"
inline constexpr int computationRunLimit = 79;   // "Ändern Sie die Parameter um 12 Tipps zuberechnen"
inline constexpr int computationStart = 80;      // "Beginn der Tippberechnung"
inline constexpr int computationRowStatus = 81;  // "%1.Tipp:"
inline constexpr int poolPairs = 82;             // "Berechnung der Paarbildung"
inline constexpr int poolTriples = 83;
inline constexpr int poolQuads = 84;
inline constexpr int poolFrequency = 85;
inline constexpr int poolOverdue = 86;
inline constexpr int poolNeighbours = 87;
inline constexpr int poolBandMin = 88;           // "Min:"
inline constexpr int poolBandMax = 89;           // "Max:"

// The sheet and the draw text.
inline constexpr int sumLabel = 90;              // "QS:"
inline constexpr int drawSupplementary = 91;     // "Z"
inline constexpr int weekdaySunday = 92;         // "So"; Monday .. Saturday follow (93..98)
inline constexpr int ticketUnknown = 99;         // "Scheinnummer?"
inline constexpr int ticketPrefix = 100;         // "ScheinNr:"

// The printout, the file dialogs and the chart.
inline constexpr int printoutHeading = 101;      // "Tessmars Lotto-Tipp für %1"
inline constexpr int printoutRow = 102;          // "%1. Tipp:"
inline constexpr int filterTipFile = 103;        // "Tippdatei (*.tlt)"
inline constexpr int filterNumberList = 104;     // "Werteliste (*.tlw)"
inline constexpr int chartTipDistribution = 105; // "Zahlenverteilung des Tippes"
inline constexpr int drawsReadFirst = 106;       // "Lesen Sie zuerst die Daten der Ziehungen ein"

// The number-pool dialog and the single-tip editor.
inline constexpr int poolDialogCaption = 107;
inline constexpr int poolDialogCaptionEdited = 108;
inline constexpr int poolDialogRandom = 109;     // "&Zufall"
inline constexpr int poolDialogStopCountdown = 110; // "%1 Stopp"
inline constexpr int poolDialogWeightHint = 111; // %1 the number, %2 its weight
inline constexpr int tipEditorCaption = 112;     // "Zahlen für %1. Tipp"

// The hint of a winning row's hits label: %1 the division, %2 its odds.
inline constexpr int prizeHint = 113;            // "Gewinnklasse %1 – Chance %2"

// The analyses' reports ("Test.txt").
inline constexpr int backtestHeading = 114;      // "Aktuelle Einstellung brachten für Sa. bzw. Mi."
inline constexpr int reportHits = 115;           // "%1er"
inline constexpr int reportHitsBoth = 116;       // "%1er + ZZ"
inline constexpr int reportRounds = 117;         // "Bei %1 Ziehungen"
inline constexpr int seedError = 118;            // "Fehler bei Eingabe der ZufallsZahl"

// The draw update's status texts.
inline constexpr int updateNotYet = 119;         // "%1 noch nicht da!", %1 the date as the language writes it
inline constexpr int updateFailed = 120;         // "Failed : %1 %2", the code and the server's reason
inline constexpr int updateLoading = 121;        // "Loading"
inline constexpr int updateReceived = 122;       // "Received %1 bytes"
inline constexpr int updateNoWarranty = 123;     // "Keine Gewähr für die Richtigkeit der Zahlen!"

// The chart: the axis titles, saving the chart and its values.
inline constexpr int axisNumber = 124;        // "Zahl"
inline constexpr int axisSum = 125;
inline constexpr int axisCountPerDraw = 126;
inline constexpr int axisPair = 127;
inline constexpr int axisTriple = 128;
inline constexpr int axisQuad = 129;
inline constexpr int axisFrequency = 130;
inline constexpr int axisDraws = 131;
inline constexpr int axisOverdue = 132;
inline constexpr int chartSavePng = 133;
inline constexpr int chartSaveCsv = 134;
inline constexpr int filterPng = 135;
inline constexpr int filterCsv = 136;
inline constexpr int chartSave = 137;

// The headings over the hits and sum columns of the tip sheet.
inline constexpr int hitsHeading = 138;          // "Treffer"
inline constexpr int sumHeading = 139;           // "QS"

// The rebuild of the draw file that received nothing.
inline constexpr int updateKeptFile = 140;       // "Es wurden keine Ziehungen empfangen. ..."

// The analyses' refusals and the errors of their files.
inline constexpr int analysisNoDraws = 141;      // the draw file holds no draws
inline constexpr int analysisNoStartDate = 142;  // no valid start date or start of the window
inline constexpr int analysisNoWindow = 143;     // no valid statistics window
inline constexpr int drawFileCannotOpen = 144;   // %1 the path, %2 the system's reason
inline constexpr int drawFileCannotRead = 145;   // %1 the path, %2 the system's reason
inline constexpr int reportCannotWrite = 146;    // %1 the path, %2 the system's reason
inline constexpr int rebuildCaption = 147;       // the rebuild's Yes/No box: caption
inline constexpr int rebuildQuestion = 148;      // its question, %1 the date
inline constexpr int entryNotStored = 149;       // after a refused manual entry
inline constexpr int entryBadDate = 150;         // manual entry: the date is no date
inline constexpr int entryMainOutOfRange = 151;  // %1 position 1..6, %2 the number
inline constexpr int entrySupplementaryOutOfRange = 152; // %1 position 1..2, %2 the number
inline constexpr int entryMainTwice = 153;       // %1 the number
inline constexpr int entryBadDigit = 154;        // %1 position 1..6, %2 the text entered
inline constexpr int computationLockedRowBad = 155; // %1 row, %2 field, %3 the field's name
inline constexpr int computationNoWindow = 156;  // the statistics window has no valid dates

// The short weekday name by the draw file's weekday number (1 Sunday .. 7 Saturday).
inline constexpr int weekday(int weekdayNumber)
{
    return weekdaySunday + weekdayNumber - 1;
}

// The HTTP client's failures: an answer that does not arrive in time, is too large or is not
// whole. %1 the site's host; %2 the deadline in seconds, or the reason in plain words.
inline constexpr int httpNoAnswerInTime = 157;   // "Keine Antwort von %1 in der Frist von %2 s."
inline constexpr int httpTooLarge = 158;         // "Die Antwort von %1 ist zu groß: %2."
inline constexpr int httpNotWhole = 159;         // "Die Antwort von %1 kam nicht vollständig an: %2."

// One way in and out of the draw file: the dates an entry takes, the limits of the update, the
// rebuild that a failure ends, and the first date the analyses take.
inline constexpr int entryDateOutOfRange = 160;  // %1 the date, %2 and %3 the first and last date taken
inline constexpr int updateAnswerTooLarge = 161; // %1 the date, %2 the answer's bytes, %3 the limit
inline constexpr int updateFileTooLarge = 162;   // %1 the date, %2 the limit of the draw file
inline constexpr int rebuildFailed = 163;        // %1 what failed: the date and the status text
inline constexpr int analysisDateTooEarly = 164; // %1 the earliest date, yyyy-mm-dd

// The filter cost: the report's columns, like with like, and the live shares of the parameter page.
inline constexpr int filterColumnsAtDraws = 165; // the five column heads of "Filter.txt"
inline constexpr int filterWithinChance = 166;   // inside the 95 % range: no verdict
inline constexpr int liveShare = 167;            // "verwirft %1 % aller Kombinationen"
inline constexpr int liveSurvivors = 168;        // %1 combinations left of %2
inline constexpr int liveShareHint = 169;        // the hint of a share: a click opens the report

} // namespace zahlora::message
