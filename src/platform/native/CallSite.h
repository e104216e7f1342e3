// Where a run-time error is reported to have happened, on a machine whose
// code has addresses: the return address of the call being made, read from
// the stack at no cost. The build puts this folder or another on the include
// path; the program's code names only CPU_CALLER.
#pragma once

// The code address the running function returns to, for CpuCodeOffset. Used
// by the arithmetic's operations and by RunError, in their own bodies.
#define CPU_CALLER() __builtin_return_address(0)
