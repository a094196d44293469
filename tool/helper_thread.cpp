#include "helper_thread.h"

#include <pthread.h>
#include <sched.h>

void keepOffCallersCpu(std::jthread &thread) {
#ifdef KT900_WITHOUT_CPU_PLACEMENT
  (void)thread;
  return;
#endif
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  const int callersCpu = sched_getcpu();
  if (callersCpu < 0 || callersCpu >= CPU_SETSIZE || !CPU_ISSET(callersCpu, &allowed)) return;
  CPU_CLR(callersCpu, &allowed);
  if (CPU_COUNT(&allowed) == 0) return;
  // A hint only: a thread that stays where it was made still does its work.
  (void)pthread_setaffinity_np(thread.native_handle(), sizeof allowed, &allowed);
}
