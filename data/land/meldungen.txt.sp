Distribución de los números sorteados
Sorteos
Suma media

Mínimo de aciertos
¿A partir de cuántos aciertos se debe avisar de una apuesta?
Coincidencia en el sorteo del 
 ¿Seguir buscando?
Coincidencia encontrada
Pares
en total
Tríos
N.º de boleto
Distribución de las sumas
Suma
Cuartetos
Detener el cálculo











Números atrasados (sorteos desde su última aparición)

Número de la suerte 
Introduzca su número de la suerte:
Número de la suerte fijado:






¿A partir de cuántos números iguales se debe avisar de un sorteo anterior?
Aciertos en sorteos anteriores:
Aciertos en el sorteo siguiente:
Aciertos dos sorteos después:
Aciertos tres sorteos después:
Números primos por sorteo en
de los números sorteados son primos
Números impares por sorteo en
de los números sorteados son impares
Números pares por sorteo en
de los números sorteados son pares
¿Desea realmente borrar todas las apuestas?
Borrar apuestas


Introducir número de boleto
