// SPDX-License-Identifier: MIT
// Draws the page's icon, for its web app manifest, into a directory:
//
//   node icon.js DIR   writes DIR/icon.svg, DIR/icon-192.png, DIR/icon-512.png
//
// The icon is the alignment view in small: the text as a row of five cells,
// and under it the pattern's two cells at each position tried, the byte that
// differed in red, the bytes that matched in green, the bytes never compared
// dim, until the pattern is found. It is drawn on a grid of 32 by 32, in
// whole cells, so that the SVG and the PNGs (192 and 512 pixels: 6 and 16
// pixels a cell) hold the same picture, each pixel of the PNGs one colour.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';

const GRID = 32;
const background = '#101418'; // the terminal's
const text = '#e8e8e8';
const differed = '#e5534b';
const matched = '#3fb950';
const untried = '#4a5058';

// [x, y, width, height, colour], in cells of the grid.
const rects = [];
for (let i = 0; i < 5; i++) rects.push([4 + 5 * i, 4, 4, 4, text]);
const alignments = [
    [differed, untried],
    [differed, untried],
    [matched, differed],
    [matched, matched],
];
alignments.forEach((cells, position) =>
    cells.forEach((colour, j) => rects.push([4 + 5 * (position + j), 10 + 5 * position, 4, 3, colour])),
);

function svg() {
    const shapes = rects.map(([x, y, w, h, c]) => `  <rect x="${x}" y="${y}" width="${w}" height="${h}" fill="${c}"/>`);
    return [
        `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${GRID} ${GRID}" shape-rendering="crispEdges">`,
        `  <rect width="${GRID}" height="${GRID}" fill="${background}"/>`,
        ...shapes,
        '</svg>',
        '',
    ].join('\n');
}

const rgb = (colour) => [1, 3, 5].map((i) => parseInt(colour.slice(i, i + 2), 16));

const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
});

function crc32(bytes) {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
}

// An 8-bit RGB PNG, size by size pixels; every row unfiltered.
function png(size) {
    const scale = size / GRID;
    const row = 1 + 3 * size;
    const pixels = Buffer.alloc(row * size);
    const fill = (x, y, w, h, colour) => {
        const [r, g, b] = rgb(colour);
        for (let py = y * scale; py < (y + h) * scale; py++) {
            for (let px = x * scale; px < (x + w) * scale; px++) {
                const at = py * row + 1 + 3 * px;
                pixels[at] = r;
                pixels[at + 1] = g;
                pixels[at + 2] = b;
            }
        }
    };
    fill(0, 0, GRID, GRID, background);
    for (const rect of rects) fill(...rect);
    const header = Buffer.alloc(13);
    header.writeUInt32BE(size, 0);
    header.writeUInt32BE(size, 4);
    header[8] = 8; // bits a channel
    header[9] = 2; // RGB
    return Buffer.concat([
        Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
        chunk('IHDR', header),
        chunk('IDAT', deflateSync(pixels, { level: 9 })),
        chunk('IEND', Buffer.alloc(0)),
    ]);
}

const dir = process.argv[2];
if (!dir) {
    console.error('usage: node icon.js DIR');
    process.exit(2);
}
mkdirSync(dir, { recursive: true });
writeFileSync(join(dir, 'icon.svg'), svg());
for (const size of [192, 512]) writeFileSync(join(dir, `icon-${size}.png`), png(size));
