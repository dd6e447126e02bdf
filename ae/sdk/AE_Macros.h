// Stand-in for the SDK's AE_Macros.h: error chaining and record clearing.
#ifndef VELDRIN_SDK_AE_MACROS_H
#define VELDRIN_SDK_AE_MACROS_H

#include <string.h>

#include "A.h"

// Runs FUNC only while no error has occurred; needs a variable named err in scope.
#ifndef ERR
#define ERR(FUNC)                                                                                  \
    do {                                                                                           \
        if (!err) {                                                                                \
            err = (FUNC);                                                                          \
        }                                                                                          \
    } while (0)
#endif

// Always runs FUNC; keeps the first error. Needs variables named err and err2 in scope.
#ifndef ERR2
#define ERR2(FUNC)                                                                                 \
    do {                                                                                           \
        if (((err2 = (FUNC)) != A_Err_NONE) && !err) {                                             \
            err = err2;                                                                            \
        }                                                                                          \
    } while (0)
#endif

#define AEFX_CLR_STRUCT(STRUCT) memset(&(STRUCT), 0, sizeof(STRUCT));

#ifndef MIN
#define MIN(A, B) (((A) < (B)) ? (A) : (B))
#endif
#ifndef MAX
#define MAX(A, B) (((A) > (B)) ? (A) : (B))
#endif
#ifndef ABS
#define ABS(N) (((N) < 0) ? -(N) : (N))
#endif

#endif
