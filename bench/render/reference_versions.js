// Encodes the segment-choice cases with the npm `qrcode` package (an independent
// encoder: its own mode optimisation, UTF-8 bytes, no kanji without a converter)
// and prints, per case, the version and the modes it chose, as TSV and as the
// C++ table rows kept in tests/core/render/QrSegmentsTest.cpp.
// Run: (cd bench/render/node && npm ci) && node bench/render/reference_versions.js
const QRCode = require('./node/node_modules/qrcode');
const cases = require('./segment_cases.json');

const rows = [];
for (const [index, c] of cases.entries()) {
  const text = c.repeat ? c.text.repeat(c.repeat) : c.text;
  const code = QRCode.create(text, { errorCorrectionLevel: c.ecc });
  const modes = code.segments.map((s) => s.mode.id[0]).join('');
  rows.push({ index, ecc: c.ecc, version: code.version, modes, length: [...text].length });
}
for (const r of rows) console.log([r.index, r.ecc, r.version, r.modes, r.length].join('\t'));
