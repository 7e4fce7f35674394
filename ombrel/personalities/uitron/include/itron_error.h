/*
 * Error codes of the uITRON personality: E_OK on success, negative codes on
 * failure.
 */
#ifndef ITRON_ERROR_H_
#define ITRON_ERROR_H_

/* Gives the uITRON results as integers in two separate ranges, -5 to -58 for the general codes and
   -113 to -123 for the network ones, so that a call returning an id or a size can use the same
   value for errors: below 0 means failure. */
#define E_OK     0
#define E_SYS    (-5)
#define E_NOSPT  (-9)
#define E_RSFN   (-10)
#define E_RSATR  (-11)
#define E_PAR    (-17)
#define E_ID     (-18)
#define E_CTX    (-25)
#define E_MACV   (-26)
#define E_OACV   (-27)
#define E_ILUSE  (-28)
#define E_NOMEM  (-33)
#define E_NOID   (-34)
#define E_OBJ    (-41)
#define E_NOEXS  (-42)
#define E_QOVR   (-43)
#define E_RLWAI  (-49)
#define E_TMOUT  (-50)
#define E_DLT    (-51)
#define E_CLS    (-52)
#define E_WBLK   (-57)
#define E_BOVR   (-58)

/* Network codes. */
#define EN_NOND   (-113)
#define EN_OBJNO  (-114)
#define EN_PROTO  (-115)
#define EN_RSFN   (-116)
#define EN_COMM   (-117)
#define EN_RLWAI  (-118)
#define EN_PAR    (-119)
#define EN_RPAR   (-120)
#define EN_CTXID  (-121)
#define EN_EXEC   (-122)
#define EN_NOSPT  (-123)

#endif /* ITRON_ERROR_H_ */
