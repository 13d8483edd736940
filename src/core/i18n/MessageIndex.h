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

// Installed like a desktop program: the draw file that another copy of the program is changing,
// and the "About" box that names the program's data folder (Home) and its licence.
inline constexpr int historyBusy = 170;          // %1 the draw file's path
inline constexpr int aboutMenuItem = 171;        // the "Help" menu item that opens the About box
inline constexpr int aboutHomeGiven = 172;       // %1 the folder given with --home
inline constexpr int aboutHomePortable = 173;    // %1 the program folder (portable mode)
inline constexpr int aboutHomePerUser = 174;     // %1 the per-user data folder
inline constexpr int aboutSettings = 175;        // %1 the settings file
inline constexpr int aboutLicence = 176;         // the licence in one sentence

// The window for every screen: the sheet's fields for screen readers and printing.
inline constexpr int fieldAccessibleName = 177;  // "Tipp %1, Zahl %2": %1 the row, %2 the field
inline constexpr int printSavePdf = 178;         // the print preview's button "Als PDF speichern…"
inline constexpr int printPdfFilter = 179;       // its save dialog's filter "PDF-Dokument (*.pdf)"

// Nothing lost without asking, and the window says what happened: the undo of the tip sheet,
// the question before a draw is deleted, refusals that keep what was typed, the results of the
// update and of the reports, and the texts the window once showed in one language only.
inline constexpr int editMenu = 180;             // "B&earbeiten"
inline constexpr int undoPlain = 181;            // "&Rückgängig"
inline constexpr int undoNamed = 182;            // "&Rückgängig: %1", %1 the step
inline constexpr int redoPlain = 183;            // "&Wiederherstellen"
inline constexpr int redoNamed = 184;            // "&Wiederherstellen: %1"
inline constexpr int undoCompute = 185;          // the steps of the tip sheet
inline constexpr int undoBacktest = 186;
inline constexpr int undoReplay = 187;
inline constexpr int undoLoad = 188;
inline constexpr int undoClear = 189;
inline constexpr int undoEditRow = 190;          // %1 the row
inline constexpr int undoLock = 191;             // %1 the row
inline constexpr int undoTyping = 192;
inline constexpr int deleteDrawCaption = 193;    // "Ziehung löschen?"
inline constexpr int deleteDrawQuestion = 194;   // %1 the date, %2 the numbers
inline constexpr int deleteNoDraw = 195;         // %1 the date that holds no draw
inline constexpr int deletedStatus = 196;        // %1 the date, %2 the numbers
inline constexpr int editorSixNumbers = 197;     // the row editor refuses a seventh number
inline constexpr int notANumber = 198;           // %1 the text typed
inline constexpr int luckyNumberKept = 199;      // after a lucky number that is no number
inline constexpr int rowRepeats = 200;           // %1 the row, %2 the number it holds twice
inline constexpr int rowsLeftOut = 201;          // %1 the rows left out of a printout or hand-over
inline constexpr int replayHitQuestion = 202;    // %1 replayed date, %2 its numbers, %3 hits, %4 earlier date, %5 its numbers
inline constexpr int searchHitQuestion = 203;    // %1 the date of the draw found, %2 its numbers
inline constexpr int buttonYes = 204;            // the buttons of the questions
inline constexpr int buttonNo = 205;
inline constexpr int buttonYesToAll = 206;
inline constexpr int buttonOk = 207;
inline constexpr int buttonCancel = 208;
inline constexpr int updateNewDraws = 209;       // %1 how many, %2 the newest draw
inline constexpr int updateUpToDate = 210;       // %1 the newest draw
inline constexpr int updateStopped = 211;        // %1 how many were stored
inline constexpr int updateUnreachable = 212;    // %1 the address, %2 why
inline constexpr int updateEnded = 213;          // %1 what failed, %2 how many were stored
inline constexpr int netRefused = 214;           // why a site is not reached
inline constexpr int netHostNotFound = 215;
inline constexpr int netTimeout = 216;
inline constexpr int netClosed = 217;
inline constexpr int netNetwork = 218;
inline constexpr int netProxy = 219;
inline constexpr int netTls = 220;
inline constexpr int netNotHttp = 221;           // %1 the address
inline constexpr int reportWritten = 222;        // %1 the file's name
inline constexpr int openFolder = 223;           // the button that opens the folder
inline constexpr int noProgramOpens = 224;       // %1 the file's name, %2 its folder
inline constexpr int runnerInstallCaption = 225;
inline constexpr int runnerInstallQuestion = 226;
inline constexpr int basketLinkNotice = 227;     // %1 the shop, %2 the page, %3 the switch
inline constexpr int rebuildResultCaption = 228;
inline constexpr int checkRecords = 229;         // the history check: %1 records
inline constexpr int checkRecord = 230;          // %1 index, %2 date
inline constexpr int checkRecordNoDate = 231;    // %1 index
inline constexpr int checkDamagedDate = 232;
inline constexpr int checkDateOutside = 233;     // %1 .. %2
inline constexpr int checkOutOfOrder = 234;      // %1 the date before
inline constexpr int checkRepeatedDate = 235;    // %1 the other record
inline constexpr int checkOffDay = 236;          // %1 the weekday
inline constexpr int checkStandIn = 237;         // %1 the Saturday
inline constexpr int checkMainTwice = 238;       // %1 the number
inline constexpr int checkSupplementaryTwice = 239; // %1
inline constexpr int checkSupplementaryIsMain = 240; // %1
inline constexpr int checkNumberOutOfRange = 241;   // %1 position, %2 value
inline constexpr int checkDigitOutOfRange = 242;    // %1 position, %2 value
inline constexpr int checkFragment = 243;        // %1 bytes
inline constexpr int checkMissingSaturday = 244; // %1 the date
inline constexpr int siteNotHttp = 245;          // %1 the address
inline constexpr int commandLineNeedsFile = 246;
inline constexpr int settingsNotSaved = 247;
inline constexpr int tipsNotOverDrawFile = 248;  // %1 the path
inline constexpr int listNotOverDrawFile = 249;  // %1 the path
inline constexpr int chartZoom = 250;            // the toggle of the chart's left axis
inline constexpr int chartZoomHint = 251;
inline constexpr int chartWindowWith = 252;      // %1 first, %2 last date, the first included
inline constexpr int chartWindowAfter = 253;     // %1 first, %2 last date, the first excluded
inline constexpr int backtestColumns = 254;      // the column heads of Test.txt
inline constexpr int baselineColumns = 255;
inline constexpr int chosenDateHint = 256;       // the hint of the chosen date on the database page
inline constexpr int pdfNotOverDrawFile = 257;   // %1 the path of a PDF the print preview would write
inline constexpr int printPreviewTitle = 258;    // %1 the heading of the printout
inline constexpr int updateNoDrawsAfter = 259;   // %1 the newest stored draw's date, in full
inline constexpr int siteAddressInvalid = 260;   // the typed site address is no http(s) address with a host
inline constexpr int siteTryHasDraw = 261;       // %1 the draw day asked for, in full
inline constexpr int siteTryNotYet = 262;        // %1 the draw day asked for, in full
inline constexpr int siteTryNoDrawLines = 263;   // %1 the draw day asked for, in full
inline constexpr int siteTryStatus = 264;        // %1 the status code, %2 its reason text
inline constexpr int siteTryUnreachable = 265;   // %1 why
inline constexpr int packageDrawsMerged = 266;   // %1 how many newer draws the installed program brought
// Importing a results file ("Ziehungen importieren…", import-csv --merge).
inline constexpr int importNoDate = 267;
inline constexpr int importTooFewNumbers = 268;
inline constexpr int importNotANumber = 269;     // %1 the field
inline constexpr int importNumberTwice = 270;    // %1 the number
inline constexpr int importDateTwice = 271;      // %1 the date, %2 the earlier line
inline constexpr int importNotADraw = 272;       // %1 why
inline constexpr int importSevenMain = 273;      // %1 the line
inline constexpr int importOver45 = 274;         // %1 the line, %2 the number
inline constexpr int importNoDraws = 275;
inline constexpr int importTooLong = 276;        // %1 the most lines
inline constexpr int importCountAdded = 277;     // %1
inline constexpr int importCountEqual = 278;     // %1
inline constexpr int importCountDiffering = 279; // %1
inline constexpr int importCountBad = 280;       // %1
inline constexpr int importDifferingLine = 281;  // %1 date, %2 stored, %3 in the file
inline constexpr int importBadLine = 282;        // %1 line, %2 why
inline constexpr int importMore = 283;           // %1 how many more
inline constexpr int importHeader = 284;         // %1 the line
inline constexpr int importCaption = 285;        // the caption of the import's boxes
inline constexpr int importQuestion = 286;       // %1 what the file holds
inline constexpr int importReplaceQuestion = 287;// %1 how many differ
inline constexpr int importDone = 288;           // %1 added, %2 replaced
inline constexpr int importUndone = 289;
inline constexpr int importUndoStale = 290;
inline constexpr int importFilter = 291;         // the file dialog's filter
inline constexpr int importNothingNew = 292;
inline constexpr int updateGap = 293;            // %1 the date, %2 the status text
inline constexpr int updateTwoDraws = 294;       // %1 the date
inline constexpr int rebuildNoBackup = 295;      // %1 the backup's path, %2 the reason
inline constexpr int rebuildQuestionCount = 296; // %1 the date, %2 the stored draws fetched anew, %3 the backup's name
inline constexpr int rebuildUndo = 297;          // the button that takes a rebuild back
inline constexpr int rebuildUndone = 298;
inline constexpr int entryReplaceCaption = 299;  // the entry's question before it replaces a stored draw: caption
inline constexpr int entryReplaceQuestion = 300; // %1 the date, %2 the stored numbers, %3 the numbers typed
inline constexpr int entryStoredStatus = 301;    // %1 the date, %2 the numbers
inline constexpr int handOverFailed = 302;       // %1 the tip files a later start handed over that did not load, one a line
inline constexpr int handOverMore = 303;         // %1 how many more files are not listed
inline constexpr int tipFileUnreadable = 304;    // %1 the path, %2 the reason
inline constexpr int notATipFile = 305;          // %1 the path, %2 the reason
inline constexpr int tipFileUnwritable = 306;    // %1 the path, %2 the reason
inline constexpr int drawFileUnreadable = 307;   // %1 the path, %2 the reason
inline constexpr int drawFileUnwritable = 308;   // %1 the path, %2 the reason
inline constexpr int drawFileUnchangeable = 309; // %1 the path, %2 the reason
inline constexpr int drawFileUndeletable = 310;  // %1 the path, %2 the reason
inline constexpr int guideMissing = 311;         // %1 the guide's file name, %2 the folders looked in

} // namespace zahlora::message
