/* Links one library of a 32-bit Mach-O image weakly: its load command becomes
 * LC_LOAD_WEAK_DYLIB, and every symbol bound from it becomes a weak import, in
 * the symbol table (N_WEAK_REF) and in the bind and lazy-bind opcodes
 * (BIND_SYMBOL_FLAGS_WEAK_IMPORT). All other bytes are copied unchanged, and
 * none of these fields changes size, so no offset in the image moves.
 *
 * The Mach-O linker that writes i386 here (lld's older Mach-O port) has no
 * option for a weakly linked library and drops the weak_import of undefined
 * symbols; this step, run on its output, sets what it left out.
 *
 * Usage: macho_weak_library INPUT LIBRARY OUTPUT
 * where LIBRARY is the install name the image loads the library under. */
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#define MH_MAGIC 0xfeedfaceu
#define MH_HEADER_SIZE 28u
#define MH_TWOLEVEL 0x80u
#define CPU_TYPE_I386 7u

/* The high bit tells dyld to refuse an image whose command it does not know, so the values that
   carry it must be compared with the bit included. */
#define LC_REQ_DYLD 0x80000000u
#define LC_SYMTAB 0x2u
#define LC_LOAD_DYLIB 0xcu
#define LC_LAZY_LOAD_DYLIB 0x20u
#define LC_DYLD_INFO 0x22u
#define LC_DYLD_INFO_ONLY (0x22u | LC_REQ_DYLD)
#define LC_LOAD_WEAK_DYLIB (0x18u | LC_REQ_DYLD)
#define LC_REEXPORT_DYLIB (0x1fu | LC_REQ_DYLD)
#define LC_LOAD_UPWARD_DYLIB (0x23u | LC_REQ_DYLD)

#define NLIST_SIZE 12u
/* N_STAB, N_TYPE and N_EXT are masks over an entry's type byte; N_WEAK_REF belongs to its separate
   16-bit desc field. */
#define N_STAB 0xe0u
#define N_TYPE 0x0eu
#define N_UNDF 0x0u
#define N_EXT 0x01u
#define N_WEAK_REF 0x0040u

/* Each opcode byte holds the operation in its high four bits and a small operand in its low four:
   0x13 is BIND_OPCODE_SET_DYLIB_ORDINAL_IMM with ordinal 3. */
#define BIND_OPCODE_MASK 0xf0u
#define BIND_IMMEDIATE_MASK 0x0fu
#define BIND_OPCODE_DONE 0x00u
#define BIND_OPCODE_SET_DYLIB_ORDINAL_IMM 0x10u
#define BIND_OPCODE_SET_DYLIB_ORDINAL_ULEB 0x20u
#define BIND_OPCODE_SET_DYLIB_SPECIAL_IMM 0x30u
#define BIND_OPCODE_SET_SYMBOL_TRAILING_FLAGS_IMM 0x40u
#define BIND_OPCODE_SET_TYPE_IMM 0x50u
#define BIND_OPCODE_SET_ADDEND_SLEB 0x60u
#define BIND_OPCODE_SET_SEGMENT_AND_OFFSET_ULEB 0x70u
#define BIND_OPCODE_ADD_ADDR_ULEB 0x80u
#define BIND_OPCODE_DO_BIND 0x90u
#define BIND_OPCODE_DO_BIND_ADD_ADDR_ULEB 0xa0u
#define BIND_OPCODE_DO_BIND_ADD_ADDR_IMM_SCALED 0xb0u
#define BIND_OPCODE_DO_BIND_ULEB_TIMES_SKIPPING_ULEB 0xc0u
#define BIND_SYMBOL_FLAGS_WEAK_IMPORT 0x1u

/* An image read whole; every read checks its range against `size`. */
typedef struct Image {
    /* Allocated by load and freed by main, on failure paths too. The pointers the weaken functions
       keep point into this buffer, so it must not be reallocated while they run. */
    uint8_t *bytes;
    size_t size;
    const char *path;
} Image;

/* Returns -1 in every case, so a caller can report and leave in one statement; load ignores the
   value because its result already starts at -1. */
static int fail(const Image *image, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    fprintf(stderr, "macho_weak_library: %s: ", image->path);
    vfprintf(stderr, format, arguments);
    fputc('\n', stderr);
    va_end(arguments);
    return -1;
}

/* Compares by subtraction because offset + length could wrap around in 32 bits. The first test
   keeps the subtraction from going below zero. With size 100, offset 90 and length 20, 20 <= 10
   fails. An empty range at the very end passes. */
static int in_image(const Image *image, uint32_t offset, uint32_t length)
{
    return offset <= image->size && length <= image->size - offset;
}

/* Builds the value byte by byte, so neither the host's byte order nor the field's alignment
   matters. The caller must have checked that four bytes are there. */
static uint32_t read32(const uint8_t *at)
{
    return (uint32_t)at[0] | (uint32_t)at[1] << 8 | (uint32_t)at[2] << 16 | (uint32_t)at[3] << 24;
}

static void write32(uint8_t *at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = (uint8_t)(value >> (8 * i));
}

/* Advances `*at` past one LEB128 number that must end before `end`. */
static int skip_leb(const uint8_t **at, const uint8_t *end)
{
    /* A clear high bit marks the last byte of signed and unsigned numbers alike, so this also
       serves the SLEB addend. */
    while (*at < end) {
        if (!(*(*at)++ & 0x80))
            return 0;
    }
    return -1;
}

/* Leaves `*at` after the number, as skip_leb does, but gathers the value from seven-bit groups,
   lowest first: 0x80 0x01 gives 0 + (1 << 7) = 128. */
static int read_uleb(const uint8_t **at, const uint8_t *end, uint64_t *value)
{
    *value = 0;
    for (unsigned shift = 0; *at < end; shift += 7) {
        const uint8_t byte = *(*at)++;
        /* Shifting a 64-bit value by 64 or more is undefined in C, so groups past that point are
           consumed without being added. */
        if (shift < 64)
            *value |= (uint64_t)(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return 0;
    }
    return -1;
}

/* Sets the weak-import flag of every symbol the opcodes in [offset, offset +
 * size) bind from `ordinal`. The flag is the immediate of the opcode that names
 * the symbol, so only that byte changes. Returns the number of binds marked. */
static int weaken_binds(Image *image, uint32_t offset, uint32_t size, unsigned ordinal, const char *table)
{
    if (!in_image(image, offset, size))
        return fail(image, "%s table lies outside the file", table);
    uint8_t *const start = image->bytes + offset;
    const uint8_t *at = start;
    const uint8_t *const end = start + size;
    /* The symbol and the ordinal stay in force until another opcode replaces them, so one naming
       opcode can serve several binds. For example, 0x11, 0x40 "_f" NUL, 0x90 selects library 1,
       names _f and binds it; with ordinal 1 the 0x40 becomes 0x41. */
    uint8_t *symbol = NULL;
    int64_t current = 0;
    int marked = 0;
    while (at < end) {
        /* Kept before `at` moves over the operands, since this is the byte that may later receive
           the flag. */
        uint8_t *const opcode_at = (uint8_t *)at;
        const unsigned opcode = *at & BIND_OPCODE_MASK;
        const unsigned immediate = *at & BIND_IMMEDIATE_MASK;
        ++at;
        uint64_t value = 0;
        int bad = 0;
        switch (opcode) {
        /* Does not end the walk: in the lazy table this opcode closes each entry and more entries
           follow. Zero padding at the end of a table reads as the same opcode. */
        case BIND_OPCODE_DONE:
        case BIND_OPCODE_SET_TYPE_IMM:
            break;
        case BIND_OPCODE_SET_DYLIB_ORDINAL_IMM:
            current = immediate;
            break;
        case BIND_OPCODE_SET_DYLIB_ORDINAL_ULEB:
            bad = read_uleb(&at, end, &value);
            /* An ordinal too large to be real becomes -1, which cannot equal the positive ordinal
               sought. */
            current = value > 0xffff ? -1 : (int64_t)value;
            break;
        case BIND_OPCODE_SET_DYLIB_SPECIAL_IMM:
            /* Zero and below: this image, the main program, a flat lookup. */
            current = immediate ? (int64_t)(int8_t)(BIND_OPCODE_MASK | immediate) : 0;
            break;
        case BIND_OPCODE_SET_SYMBOL_TRAILING_FLAGS_IMM:
            /* Only remembered here, because whether to set the flag depends on the library in
               force when a bind opcode arrives. The loop then steps over the name, which must have
               its terminating NUL inside the table. */
            symbol = opcode_at;
            while (at < end && *at)
                ++at;
            if (at == end)
                bad = 1;
            else
                ++at;
            break;
        case BIND_OPCODE_SET_ADDEND_SLEB:
        case BIND_OPCODE_SET_SEGMENT_AND_OFFSET_ULEB:
        case BIND_OPCODE_ADD_ADDR_ULEB:
        case BIND_OPCODE_DO_BIND_ADD_ADDR_ULEB:
            bad = skip_leb(&at, end);
            break;
        case BIND_OPCODE_DO_BIND_ULEB_TIMES_SKIPPING_ULEB:
            /* Two numbers follow, the count and the skip; the second is read only if the first was
               complete. */
            bad = skip_leb(&at, end) || skip_leb(&at, end);
            break;
        case BIND_OPCODE_DO_BIND:
        case BIND_OPCODE_DO_BIND_ADD_ADDR_IMM_SCALED:
            break;
        default:
            return fail(image, "unknown opcode 0x%02x in the %s table", *opcode_at, table);
        }
        if (bad)
            return fail(image, "%s table ends inside an opcode", table);
        /* Tested after the operands have been consumed, so a truncated opcode is rejected before
           it can mark anything. An opcode that binds many addresses adds one to `marked`. */
        const int binds = opcode == BIND_OPCODE_DO_BIND || opcode == BIND_OPCODE_DO_BIND_ADD_ADDR_ULEB
                          || opcode == BIND_OPCODE_DO_BIND_ADD_ADDR_IMM_SCALED
                          || opcode == BIND_OPCODE_DO_BIND_ULEB_TIMES_SKIPPING_ULEB;
        if (binds && current == (int64_t)ordinal) {
            if (!symbol)
                return fail(image, "%s table binds before naming a symbol", table);
            *symbol |= BIND_SYMBOL_FLAGS_WEAK_IMPORT;
            ++marked;
        }
    }
    return marked;
}

/* Sets N_WEAK_REF on every undefined external symbol whose two-level library
 * ordinal is `ordinal`. */
static int weaken_symbols(Image *image, const uint8_t *symtab, unsigned ordinal)
{
    const uint32_t symoff = read32(symtab + 8);
    const uint32_t nsyms = read32(symtab + 12);
    /* The count is checked before the multiplication, which could otherwise wrap to a small length
       and let a huge table pass. */
    if (nsyms > UINT32_MAX / NLIST_SIZE || !in_image(image, symoff, nsyms * NLIST_SIZE))
        return fail(image, "symbol table lies outside the file");
    for (uint32_t i = 0; i < nsyms; ++i) {
        uint8_t *const nlist = image->bytes + symoff + i * NLIST_SIZE;
        const uint8_t type = nlist[4];
        uint16_t desc = (uint16_t)(nlist[6] | nlist[7] << 8);
        /* The N_STAB test comes first because a debugging entry uses the whole type byte as its
           kind, leaving the other masks without meaning. The high byte of desc is the library
           ordinal. */
        if ((type & N_STAB) || (type & N_TYPE) != N_UNDF || !(type & N_EXT) || desc >> 8 != ordinal)
            continue;
        /* The flag lies in the low byte, so the ordinal survives: 0x0300 becomes 0x0340, still
           library 3. */
        desc |= N_WEAK_REF;
        nlist[6] = (uint8_t)desc;
        nlist[7] = (uint8_t)(desc >> 8);
    }
    return 0;
}

/* Every kind of load listed here takes a library ordinal. Leaving one out would shift the ordinals
   of the libraries after it and weaken the wrong library's symbols. */
static int is_dylib_load(uint32_t cmd)
{
    return cmd == LC_LOAD_DYLIB || cmd == LC_LOAD_WEAK_DYLIB || cmd == LC_REEXPORT_DYLIB || cmd == LC_LAZY_LOAD_DYLIB
           || cmd == LC_LOAD_UPWARD_DYLIB;
}

/* Checks the header and all load commands before changing anything, then edits the command, the
   symbols and the binds in memory. A failure in the later steps can leave the buffer partly
   changed, which is harmless to the output because main then skips save. */
static int weaken(Image *image, const char *library)
{
    if (image->size < MH_HEADER_SIZE || read32(image->bytes) != MH_MAGIC)
        return fail(image, "not a 32-bit little-endian Mach-O file");
    if (read32(image->bytes + 4) != CPU_TYPE_I386)
        return fail(image, "not an i386 image");
    if (!(read32(image->bytes + 24) & MH_TWOLEVEL))
        return fail(image, "binds in a flat namespace, so no symbol names its library");
    const uint32_t ncmds = read32(image->bytes + 16);
    const uint32_t sizeofcmds = read32(image->bytes + 20);
    if (!in_image(image, MH_HEADER_SIZE, sizeofcmds))
        return fail(image, "load commands run past the end of the file");

    uint8_t *weak_command = NULL;
    /* Ordinals count library loads from 1 in command order, so for libraries A, B, C the second
       gets 2. Zero therefore means that the library has not been found. */
    unsigned ordinal = 0, dylibs = 0;
    const uint8_t *symtab = NULL, *dyld_info = NULL;
    uint32_t offset = MH_HEADER_SIZE;
    const uint32_t commands_end = MH_HEADER_SIZE + sizeofcmds;
    for (uint32_t i = 0; i < ncmds; ++i) {
        /* `offset` never passes `commands_end`, since each cmdsize is held to the space left; the
           unsigned subtraction cannot wrap. */
        if (commands_end - offset < 8)
            return fail(image, "load command %u runs past the load commands", i);
        uint8_t *const command = image->bytes + offset;
        const uint32_t cmd = read32(command);
        const uint32_t cmdsize = read32(command + 4);
        /* The minimum of 8 covers the two fields just read and also rejects zero, which would keep
           the walk on the same command. */
        if (cmdsize < 8 || cmdsize % 4 || cmdsize > commands_end - offset)
            return fail(image, "load command %u has a bad size", i);
        if (is_dylib_load(cmd)) {
            ++dylibs;
            /* The name's offset counts from the start of the command, whose fixed part is 24
               bytes. A shorter command yields 0 and fails the next test, and memchr ensures that
               strcmp stops inside the command. */
            const uint32_t name = cmdsize >= 24 ? read32(command + 8) : 0;
            if (name < 24 || name >= cmdsize || !memchr(command + name, 0, cmdsize - name))
                return fail(image, "library load command %u has no name", i);
            if (strcmp((const char *)command + name, library) == 0) {
                if (ordinal)
                    return fail(image, "loads %s twice", library);
                /* A library that is already weak is accepted; its command is rewritten with the
                   same value and its symbols are still marked. */
                if (cmd != LC_LOAD_DYLIB && cmd != LC_LOAD_WEAK_DYLIB)
                    return fail(image, "loads %s in a way that cannot be weak", library);
                ordinal = dylibs;
                weak_command = command;
            }
        } else if (cmd == LC_SYMTAB && cmdsize >= 24) {
            /* The size conditions guarantee that the fields read later lie inside the command. A
               command that is too short is passed over and ends in the missing-table error below. */
            symtab = command;
        } else if ((cmd == LC_DYLD_INFO || cmd == LC_DYLD_INFO_ONLY) && cmdsize >= 48) {
            dyld_info = command;
        }
        offset += cmdsize;
    }
    if (!ordinal)
        return fail(image, "does not load %s", library);
    /* The symbol table keeps a library ordinal in one byte, 0xfe and 0xff being special. */
    if (ordinal > 0xfd)
        return fail(image, "%s has library ordinal %u, beyond the symbol table's", library, ordinal);
    if (!symtab || !dyld_info)
        return fail(image, "has no symbol table or no dyld binding information");

    write32(weak_command, LC_LOAD_WEAK_DYLIB);
    if (weaken_symbols(image, symtab, ordinal) < 0)
        return -1;
    /* The fields at 16 and 20 locate the bind table, those at 32 and 36 the lazy one. The
       weak-bind table between them is left alone, as its symbols are looked up across images and
       not by library. An empty table gives 0, which is no error. */
    if (weaken_binds(image, read32(dyld_info + 16), read32(dyld_info + 20), ordinal, "bind") < 0
        || weaken_binds(image, read32(dyld_info + 32), read32(dyld_info + 36), ordinal, "lazy bind") < 0)
        return -1;
    return 0;
}

/* Each failure falls through to the single fclose. The buffer may already be allocated by then, so
   the caller frees it whatever the result. The extra byte in malloc keeps an empty file from
   asking for zero bytes, which may return NULL. */
static int load(Image *image)
{
    FILE *file = fopen(image->path, "rb");
    if (!file)
        return fail(image, "cannot be opened");
    struct stat status;
    int result = -1;
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode))
        fail(image, "is not a regular file");
    else if (status.st_size > 64 * 1024 * 1024)
        fail(image, "is too large for a module");
    else if (!(image->bytes = malloc((size_t)status.st_size + 1)))
        fail(image, "does not fit in memory");
    else if ((image->size = fread(image->bytes, 1, (size_t)status.st_size, file)) != (size_t)status.st_size)
        fail(image, "cannot be read");
    else
        result = 0;
    fclose(file);
    return result;
}

static int save(const Image *image, const char *path)
{
    FILE *file = fopen(path, "wb");
    if (!file) {
        fprintf(stderr, "macho_weak_library: %s: cannot be written\n", path);
        return -1;
    }
    /* Kept until after fclose, so that the file is closed even after a short write and an error in
       flushing buffered data is noticed too. A partial output is removed so that no later step can
       pick it up. */
    const int written = fwrite(image->bytes, 1, image->size, file) == image->size;
    if (fclose(file) != 0 || !written) {
        fprintf(stderr, "macho_weak_library: %s: cannot be written\n", path);
        remove(path);
        return -1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    if (argc != 4) {
        fputs("usage: macho_weak_library INPUT LIBRARY OUTPUT\n", stderr);
        return 2;
    }
    /* Starts with a null buffer so that free is valid even when the input could not be opened. The
       && chain opens the output only after every change has succeeded. */
    Image image = {NULL, 0, argv[1]};
    const int result = load(&image) == 0 && weaken(&image, argv[2]) == 0 && save(&image, argv[3]) == 0;
    free(image.bytes);
    return result ? 0 : 1;
}
