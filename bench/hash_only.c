/* A static program that only computes the SHA-256 of N bytes, as the tools
 * do (nettle, which takes the processor's SHA extensions where it has them):
 * run with 208,000 and with 0, the difference of its instructions is what
 * one saved game's hash costs, the hash's own instructions per 64-byte block
 * that difference over the 3,250 blocks.
 *
 *   hash_only N */
#include <nettle/sha2.h>
#include <stdlib.h>

/* The bytes do not change what the hash costs: zeros it is. */
static unsigned char bytes[1 << 20];

int main(int argc, char** argv) {
    const unsigned long size = argc > 1 ? strtoul(argv[1], NULL, 10) : 0;
    if (size > sizeof bytes) return 2;
    struct sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, size, bytes);
    unsigned char digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    return digest[0] == 0 && digest[1] == 0 && digest[2] == 0;
}
