/* The floor for bench_xls: a plain C writer of the same sheet (rows x 10 cells: texts
 * "科目<row>-<col>" in the even columns, numbers row*10+col+0.25 in the odd ones, a thin
 * bottom border on every cell, row 0 bold) as BIFF8 records in a compound document.
 * It streams the cells straight into the record buffer, keeps no cell model and writes
 * each string once. Usage: xls_c_writer ROWS FILE. Run by hand through bench_xls. */

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* kRowsPerBlock rows make one block: their ROW records, then their cells, then a DBCELL. The SST
   splits its records to keep each body within kMaxRecord bytes. kSector is the compound document's
   sector size. */
enum { kCols = 10, kRowsPerBlock = 32, kMaxRecord = 8224, kSector = 512 };

/* A growable byte array: size bytes are written and capacity bytes are allocated. {0} is an empty
   buffer whose first reserve allocates 64 KiB. */
typedef struct {
    uint8_t *data;
    size_t size, capacity;
} Buffer;

static void reserve(Buffer *b, size_t more)
{
    if (b->size + more <= b->capacity)
        return;
    /* Capacity starts at 65536 and doubles until the request fits; e.g. size 65530 plus 10 more
       bytes gives 131072. */
    size_t cap = b->capacity ? b->capacity : 65536;
    while (cap < b->size + more)
        cap *= 2;
    /* realloc may move data, so the writers keep positions as offsets into the buffer, never as
       pointers. */
    b->data = realloc(b->data, cap);
    if (!b->data) {
        perror("realloc");
        exit(1);
    }
    b->capacity = cap;
}

static void u8(Buffer *b, unsigned v)
{
    reserve(b, 1);
    b->data[b->size++] = (uint8_t)v;
}

static void u16(Buffer *b, unsigned v)
{
    reserve(b, 2);
    /* Low byte first: every multi-byte value written through these helpers comes out
       little-endian, whatever the host's byte order. */
    b->data[b->size++] = (uint8_t)v;
    b->data[b->size++] = (uint8_t)(v >> 8);
}

static void u32(Buffer *b, uint32_t v)
{
    u16(b, v & 0xFFFF);
    u16(b, v >> 16);
}

static void f64(Buffer *b, double v)
{
    uint64_t bits;
    /* The double's bits are copied out and written low word first, giving its eight bytes in
       little-endian order. */
    memcpy(&bits, &v, sizeof bits);
    u32(b, (uint32_t)bits);
    u32(b, (uint32_t)(bits >> 32));
}

static void zeros(Buffer *b, size_t n)
{
    reserve(b, n);
    memset(b->data + b->size, 0, n);
    b->size += n;
}

static void set16(Buffer *b, size_t at, unsigned v)
{
    b->data[at] = (uint8_t)v;
    b->data[at + 1] = (uint8_t)(v >> 8);
}

static void set32(Buffer *b, size_t at, uint32_t v)
{
    set16(b, at, v & 0xFFFF);
    set16(b, at + 2, v >> 16);
}

/* Starts a record; the returned position is patched with its length by endRecord. */
static size_t beginRecord(Buffer *b, unsigned type)
{
    u16(b, type);
    u16(b, 0);
    /* Returns the position of the zero length field. A record begun in an empty buffer has its
       type at 0 and its length at 2, so 2 is returned. */
    return b->size - 2;
}

/* The length counts the body after the two length bytes. Begun at position 2 with four body bytes,
   size is 8, so 8 - 2 - 2 = 4 is written. */
static void endRecord(Buffer *b, size_t lengthAt) { set16(b, lengthAt, (unsigned)(b->size - lengthAt - 2)); }

static void record16(Buffer *b, unsigned type, unsigned value)
{
    u16(b, type);
    u16(b, 2);
    u16(b, value);
}

/* The cell text as UTF-16 code units; returns the count. */
static int cellText(uint16_t *out, int row, int col)
{
    char digits[32];
    /* Row 12, column 4 gives the digits "12-4", so out holds 2 + 4 = 6 units. The largest case,
       row 65535 and column 9, gives 9 units, within the caller's 32. */
    const int n = snprintf(digits, sizeof digits, "%d-%d", row, col);
    out[0] = 0x79D1; /* 科 */
    out[1] = 0x76EE; /* 目 */
    /* The digits and the hyphen are ASCII, so each char is already its own UTF-16 code unit. */
    for (int i = 0; i < n; ++i)
        out[2 + i] = (uint16_t)digits[i];
    return 2 + n;
}

static void globals(Buffer *b, int rows, size_t *boundsheetPos)
{
    /* main calls this first on an empty buffer, so the globals start at stream offset 0. Every
       b->size below is therefore also an absolute stream offset. */
    size_t at = beginRecord(b, 0x0809); /* BOF: workbook globals */
    u16(b, 0x0600);
    u16(b, 0x0005);
    u16(b, 3515);
    u16(b, 1997);
    u32(b, 0);
    u32(b, 0x0600);
    endRecord(b, at);
    record16(b, 0x0042, 1200); /* CODEPAGE: UTF-16 */

    at = beginRecord(b, 0x003D); /* WINDOW1 */
    const unsigned window[9] = {360, 30, 7455, 6240, 0x0038, 0, 0, 1, 600};
    for (int i = 0; i < 9; ++i)
        u16(b, window[i]);
    endRecord(b, at);

    /* Fonts 0-3 and 5: Arial 10, the last one bold (index 4 does not exist). */
    for (int i = 0; i < 5; ++i) {
        at = beginRecord(b, 0x0031);
        u16(b, 200);
        u16(b, 0);
        u16(b, 8);
        u16(b, i == 4 ? 700 : 400);
        u16(b, 0);
        u8(b, 0);
        u8(b, 0);
        u8(b, 1);
        u8(b, 0);
        u8(b, 5);
        u8(b, 1);
        const char *name = "Arial";
        for (int c = 0; c < 5; ++c)
            u16(b, (unsigned)name[c]);
        endRecord(b, at);
    }

    /* Cell formats: 15 style formats, then the plain cell, then the two bordered cells. */
    for (int i = 0; i < 18; ++i) {
        at = beginRecord(b, 0x00E0);
        /* Index 15 is the plain cell and 16 carries the thin bottom border. Index 17 adds font 5,
           the bold fifth FONT record. The worksheet uses 17 for row 0 and 16 for every other row. */
        const int cell = i >= 15;
        const int bordered = i >= 16;
        u16(b, i == 17 ? 5 : 0);       /* font */
        u16(b, 0);                     /* number format: general */
        u16(b, cell ? 0x0001 : 0xFFF5); /* locked; style formats point at no parent */
        u8(b, 0x20);                   /* bottom-aligned */
        u8(b, 0);
        u16(b, cell ? 0x7C00 : 0xF400);
        u16(b, bordered ? 0x1000 : 0); /* thin bottom edge */
        u16(b, 0);
        u32(b, bordered ? 8u << 7 : 0); /* bottom edge black */
        u16(b, 0x20C0);
        endRecord(b, at);
    }
    at = beginRecord(b, 0x0293); /* STYLE: Normal */
    u16(b, 0x8000);
    u8(b, 0);
    u8(b, 0xFF);
    endRecord(b, at);

    *boundsheetPos = b->size + 4;
    /* The + 4 steps over this record's header to its first body field, the u32 that main later
       sets to the worksheet's stream offset. */
    at = beginRecord(b, 0x0085); /* BOUNDSHEET, its position patched later */
    u32(b, 0);
    u8(b, 0);
    u8(b, 0);
    u8(b, 6);
    u8(b, 1);
    const char *sheet = "Sheet1";
    for (int c = 0; c < 6; ++c)
        u16(b, (unsigned)sheet[c]);
    endRecord(b, at);

    /* SST: the texts in row order, each one whole within its record; EXTSST buckets. */
    const uint32_t texts = (uint32_t)rows * (kCols / 2);
    /* group is how many texts share one bucket: at least 8, and large enough to keep 128 buckets
       or fewer. 5000 texts give group 40 and 125 buckets; 50 texts give group 8 and 7 buckets. */
    const uint32_t group = (texts + 127) / 128 > 8 ? (texts + 127) / 128 : 8; /* at most 128 buckets */
    const uint32_t buckets = (texts + group - 1) / group;
    uint32_t *bucketPos = malloc(sizeof(uint32_t) * (buckets + 1));
    uint16_t *bucketOffset = malloc(sizeof(uint16_t) * (buckets + 1));
    /* recordStart is the position of the current record's header, either the SST or a follow-on
       0x003C record. */
    size_t recordStart = b->size;
    at = beginRecord(b, 0x00FC);
    u32(b, texts);
    u32(b, texts);
    uint32_t index = 0;
    uint16_t chars[32];
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kCols; c += 2) {
            const int n = cellText(chars, r, c);
            /* The body so far is size - recordStart - 4. A text needs 3 bytes for its count and
               flag plus 2 per unit. If it would push the body past kMaxRecord, the text goes into
               a fresh 0x003C record instead. */
            if (b->size - recordStart - 4 + 3 + 2 * (size_t)n > kMaxRecord) {
                endRecord(b, at);
                recordStart = b->size;
                at = beginRecord(b, 0x003C);
            }
            /* The first text of each bucket records its absolute stream position and its offset
               from the start of its record, header included. */
            if (index % group == 0) {
                bucketPos[index / group] = (uint32_t)b->size;
                bucketOffset[index / group] = (uint16_t)(b->size - recordStart);
            }
            u16(b, (unsigned)n);
            u8(b, 1);
            for (int i = 0; i < n; ++i)
                u16(b, chars[i]);
            ++index;
        }
    }
    endRecord(b, at);
    at = beginRecord(b, 0x00FF);
    /* After the group size, each bucket gets its position, its in-record offset and a zero word. */
    u16(b, group);
    for (uint32_t i = 0; i < buckets; ++i) {
        u32(b, bucketPos[i]);
        u16(b, bucketOffset[i]);
        u16(b, 0);
    }
    endRecord(b, at);
    free(bucketPos);
    free(bucketOffset);

    /* EOF has no body, so its zero length is written directly. */
    u16(b, 0x000A); /* EOF */
    u16(b, 0);
}

static void worksheet(Buffer *b, int rows)
{
    /* The worksheet follows the globals in the same buffer. main has already patched BOUNDSHEET
       with the offset at which this BOF is written. */
    size_t at = beginRecord(b, 0x0809); /* BOF: worksheet */
    u16(b, 0x0600);
    u16(b, 0x0010);
    u16(b, 3515);
    u16(b, 1997);
    u32(b, 0);
    u32(b, 0);
    endRecord(b, at);

    /* There is one block per 32 rows, rounded up, so 70 rows make 3 blocks. The 65536-row maximum
       makes 2048 blocks, whose 4-byte slots keep INDEX's body at 16 + 8192 = 8208 bytes, inside
       kMaxRecord. */
    const int blocks = (rows + kRowsPerBlock - 1) / kRowsPerBlock;
    at = beginRecord(b, 0x020B); /* INDEX: DBCELL positions patched as the blocks go */
    u32(b, 0);
    u32(b, 0);
    u32(b, (uint32_t)rows);
    u32(b, 0);
    /* Slot k starts at dbcellField + 4k and is set to the DBCELL's stream offset once block k is
       written. */
    const size_t dbcellField = b->size;
    zeros(b, 4 * (size_t)blocks);
    endRecord(b, at);

    for (int c = 0; c < kCols; ++c) {
        at = beginRecord(b, 0x007D); /* COLINFO */
        u16(b, (unsigned)c);
        u16(b, (unsigned)c);
        u16(b, 3000);
        u16(b, 15);
        u16(b, 2);
        u16(b, 2);
        endRecord(b, at);
    }
    at = beginRecord(b, 0x0200); /* DIMENSIONS */
    u32(b, 0);
    u32(b, (uint32_t)rows);
    u16(b, 0);
    u16(b, kCols);
    u16(b, 0);
    endRecord(b, at);

    uint32_t sst = 0;
    for (int block = 0; block < blocks; ++block) {
        const int first = block * kRowsPerBlock;
        /* last is exclusive: with 70 rows, block 2 covers rows 64 to 69. */
        const int last = first + kRowsPerBlock < rows ? first + kRowsPerBlock : rows;
        const size_t firstRowPos = b->size;
        for (int r = first; r < last; ++r) {
            at = beginRecord(b, 0x0208); /* ROW */
            u16(b, (unsigned)r);
            u16(b, 0);
            u16(b, kCols);
            u16(b, 285);
            u32(b, 0);
            u16(b, 0);
            u16(b, 15);
            endRecord(b, at);
        }
        size_t rowCells[kRowsPerBlock];
        for (int r = first; r < last; ++r) {
            rowCells[r - first] = b->size;
            const unsigned xf = r == 0 ? 17 : 16;
            for (int c = 0; c < kCols; ++c) {
                if (c % 2 == 0) {
                    /* Cells are fixed-length records written without beginRecord: 4 + 10 bytes for
                       a text and 4 + 14 for a number. Each row's cells therefore take 5 * 14 + 5 *
                       18 = 160 bytes. */
                    u16(b, 0x00FD); /* LABELSST */
                    u16(b, 10);
                    u16(b, (unsigned)r);
                    u16(b, (unsigned)c);
                    u16(b, xf);
                    /* sst counts up in the same row-then-even-column order as the SST loop in
                       globals, so it is each cell's own string index. Changing either order breaks
                       that pairing. */
                    u32(b, sst++);
                } else {
                    u16(b, 0x0203); /* NUMBER */
                    u16(b, 14);
                    u16(b, (unsigned)r);
                    u16(b, (unsigned)c);
                    u16(b, xf);
                    /* Row 3, column 5 holds 3 * 10 + 5 + 0.25 = 35.25. */
                    f64(b, r * 10.0 + c + 0.25);
                }
            }
        }
        const size_t dbcellPos = b->size;
        at = beginRecord(b, 0x00D7); /* DBCELL */
        /* This is the distance back to the block's first ROW record; for a full block it is 32 *
           20 + 32 * 160 = 5760 bytes. */
        u32(b, (uint32_t)(dbcellPos - firstRowPos));
        for (int r = first; r < last; ++r) {
            /* Each ROW record is 20 bytes. The first row's offset is counted from the end of the
               first ROW record, giving 31 * 20 = 620 for a full block. Each later row's offset is
               counted from the previous row's cells, giving 160. */
            const size_t from = r == first ? firstRowPos + 20 : rowCells[r - first - 1];
            u16(b, (unsigned)(rowCells[r - first] - from));
        }
        endRecord(b, at);
        /* The INDEX slot lies in bytes already written, so set32 needs no reserve. */
        set32(b, dbcellField + 4 * (size_t)block, (uint32_t)dbcellPos);
    }

    at = beginRecord(b, 0x023E); /* WINDOW2 */
    u16(b, 0x06B6);
    u16(b, 0);
    u16(b, 0);
    u16(b, 64);
    zeros(b, 10);
    endRecord(b, at);
    u16(b, 0x000A); /* EOF */
    u16(b, 0);
}

/* A version 3 compound document holding the one stream, which is at least 4096 bytes
 * long and so needs no mini stream: stream sectors, directory, FAT, DIFAT. */
static int writeCompound(FILE *out, const Buffer *stream)
{
    /* A 100000-byte stream needs 196 sectors, and the directory then takes sector 196. */
    const uint32_t streamSectors = (uint32_t)((stream->size + kSector - 1) / kSector);
    const uint32_t dirSector = streamSectors;
    uint32_t fatSectors = 0, difatSectors = 0;
    /* FAT sectors also map the FAT and DIFAT sectors themselves, so the counts are raised until
       they cover the total. For 196 stream sectors, a total of 197 needs 2 FAT sectors; 199 still
       needs 2, so the loop stops. */
    for (;;) {
        const uint32_t total = streamSectors + 1 + fatSectors + difatSectors;
        const uint32_t needFat = (total + 127) / 128;
        /* The header lists up to 109 FAT sectors. Each DIFAT sector lists 127 more, and its last
           word links to the next DIFAT sector. */
        const uint32_t needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const uint32_t fatStart = dirSector + 1;
    const uint32_t difatStart = fatStart + fatSectors;

    /* head becomes the 512-byte header, exactly one sector: 76 bytes of fields plus 109 FAT slots
       of 4 bytes each. */
    Buffer head = {0};
    const uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int i = 0; i < 8; ++i)
        u8(&head, signature[i]);
    zeros(&head, 16);
    u16(&head, 0x003E);
    u16(&head, 3);
    u16(&head, 0xFFFE);
    u16(&head, 9);
    u16(&head, 6);
    zeros(&head, 6);
    u32(&head, 0);
    u32(&head, fatSectors);
    u32(&head, dirSector);
    u32(&head, 0);
    u32(&head, 4096);
    u32(&head, 0xFFFFFFFE);
    u32(&head, 0);
    u32(&head, difatSectors ? difatStart : 0xFFFFFFFE);
    u32(&head, difatSectors);
    for (uint32_t i = 0; i < 109; ++i)
        u32(&head, i < fatSectors ? fatStart + i : 0xFFFFFFFF);

    Buffer tail = {0};
    /* Pads the stream's last sector so the directory begins on the sector boundary at dirSector. */
    zeros(&tail, (size_t)streamSectors * kSector - stream->size);
    /* Directory: the root, the stream, two unused entries. */
    for (int e = 0; e < 4; ++e) {
        /* The four entries are 128 bytes each and fill exactly one directory sector. */
        const char *name = e == 0 ? "Root Entry" : e == 1 ? "Workbook" : "";
        const size_t len = strlen(name);
        for (size_t i = 0; i < 32; ++i)
            u16(&tail, i < len ? (unsigned)name[i] : 0);
        /* The name size in bytes counts the terminator: "Workbook" is 8 characters, so 18. */
        u16(&tail, len ? (unsigned)(len + 1) * 2 : 0);
        u8(&tail, e == 0 ? 5 : e == 1 ? 2 : 0);
        u8(&tail, e < 2 ? 1 : 0);
        u32(&tail, 0xFFFFFFFF);
        u32(&tail, 0xFFFFFFFF);
        /* Only the root has a child: entry 1, the stream. */
        u32(&tail, e == 0 ? 1 : 0xFFFFFFFF);
        zeros(&tail, 16 + 4 + 8 + 8);
        /* The stream starts at sector 0 with its full byte size. The root's start is 0xFFFFFFFE
           and its size 0, as no mini stream is written. */
        u32(&tail, e == 1 ? 0 : e == 0 ? 0xFFFFFFFE : 0);
        u32(&tail, e == 1 ? (uint32_t)stream->size : 0);
        u32(&tail, 0);
    }
    /* Stream sectors each point at the next, and the last points at 0xFFFFFFFE. The directory is a
       one-sector chain. FAT and DIFAT sectors get their own marks, and unused entries hold
       0xFFFFFFFF. */
    for (uint32_t s = 0; s < fatSectors * 128; ++s) {
        uint32_t v = 0xFFFFFFFF;
        if (s < streamSectors)
            v = s + 1 < streamSectors ? s + 1 : 0xFFFFFFFE;
        else if (s == dirSector)
            v = 0xFFFFFFFE;
        else if (s >= fatStart && s < difatStart)
            v = 0xFFFFFFFD;
        else if (s >= difatStart && s < difatStart + difatSectors)
            v = 0xFFFFFFFC;
        u32(&tail, v);
    }
    for (uint32_t d = 0; d < difatSectors; ++d) {
        for (uint32_t i = 0; i < 127; ++i) {
            /* DIFAT sector d lists FAT sectors 109 + 127d onward. Its final word chains to the
               next DIFAT sector or ends with 0xFFFFFFFE. */
            const uint32_t fat = 109 + d * 127 + i;
            u32(&tail, fat < fatSectors ? fatStart + fat : 0xFFFFFFFF);
        }
        u32(&tail, d + 1 < difatSectors ? difatStart + d + 1 : 0xFFFFFFFE);
    }
    /* ok is true only if every byte of the header, stream and tail was written; the two local
       buffers are freed either way. */
    const int ok = fwrite(head.data, 1, head.size, out) == head.size
                   && fwrite(stream->data, 1, stream->size, out) == stream->size
                   && fwrite(tail.data, 1, tail.size, out) == tail.size;
    free(head.data);
    free(tail.data);
    return ok;
}

int main(int argc, char **argv)
{
    /* atoi gives 0 for a non-number, so that is rejected too. The upper limit of 65536 rows keeps
       every row index within a u16. */
    if (argc != 3 || atoi(argv[1]) < 1 || atoi(argv[1]) > 65536) {
        fprintf(stderr, "usage: %s ROWS(1-65536) FILE\n", argv[0]);
        return 2;
    }
    const int rows = atoi(argv[1]);
    Buffer stream = {0};
    size_t boundsheetPos;
    globals(&stream, rows, &boundsheetPos);
    /* The BOUNDSHEET field gets the current size, which is where worksheet is about to write its
       BOF. */
    set32(&stream, boundsheetPos, (uint32_t)stream.size);
    worksheet(&stream, rows);

    FILE *out = fopen(argv[2], "wb");
    if (!out || !writeCompound(out, &stream) || fclose(out) != 0) {
        perror(argv[2]);
        return 1;
    }
    free(stream.data);
    return 0;
}
