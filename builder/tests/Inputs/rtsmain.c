/* Stands in for the run-time library's program entry: elaborate, then run
   the main subprogram. */
extern void ada_elab_routine(void);
extern void ada_main_routine(void);
extern const long rts_main_prio_info;

int main(void) {
  ada_elab_routine();
  ada_main_routine();
  return rts_main_prio_info == -10000 ? 0 : 3;
}
