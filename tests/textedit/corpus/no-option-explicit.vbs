' Without Option Explicit names need no declaration.
total = 0
For counter = 1 To 3
    total = total + counter
Next
message = "Total: " & total
